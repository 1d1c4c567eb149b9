# Debian's JSON for Modern C++ is headers in /usr/include, a folder no cross
# build may search; they are copied into the build tree on their own.
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(nlohmann_json_include ${CMAKE_BINARY_DIR}/nlohmann_json/include)
    file(COPY /usr/include/nlohmann DESTINATION ${nlohmann_json_include})
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${nlohmann_json_include})
endif()
set(nlohmann_json_FOUND TRUE)
