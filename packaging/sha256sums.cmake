# Run by CPack once the packages are built: their SHA-256 sums beside them,
# in the format sha256sum --check reads.
set(lines "")
list(SORT CPACK_PACKAGE_FILES)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SHA256 ${package} sum)
    get_filename_component(name ${package} NAME)
    string(APPEND lines "${sum}  ${name}\n")
endforeach()
file(WRITE ${CPACK_OUTPUT_FILE_PREFIX}/SHA256SUMS "${lines}")
