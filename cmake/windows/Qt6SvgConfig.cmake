# Debian's archive here has no source for Qt's SVG module, so the Windows
# edition draws its pictures from PNGs rendered from the drawings at build
# time. This stands in for the module: QSvgRenderer paints those PNGs.
if(NOT TARGET Qt6::Svg)
    add_library(Qt6::Svg INTERFACE IMPORTED GLOBAL)
    set_target_properties(Qt6::Svg PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/../../packaging/windows/svgstandin
        INTERFACE_LINK_LIBRARIES Qt6::Gui)
endif()
set(Qt6Svg_FOUND TRUE)
