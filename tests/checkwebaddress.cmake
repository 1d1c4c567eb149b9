# Runs the configure-time address check on ADDRESS, as cmake -P does.
include(${SOURCE_DIR}/cmake/CheckWebAddress.cmake)
tallyvane_check_web_address(ADDRESS)
