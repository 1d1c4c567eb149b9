# Under Wine each test suite runs as one program: every Wine start-up costs
# a second or more, and a run per test case, as CMake's gtest_discover_tests
# registers them, would pay it hundreds of times.
function(gtest_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 discover "" "" "PROPERTIES")
    add_test(NAME ${target} COMMAND ${target})
    if(discover_PROPERTIES)
        set_tests_properties(${target} PROPERTIES ${discover_PROPERTIES})
    endif()
endfunction()
