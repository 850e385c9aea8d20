# What the Qt 6 widget set needs of the project (cmake/WidgetSets.cmake reads it).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
# xcb, to ask for a window manager and to give windows their icon; zlib, to unpack the icon.
find_package(X11 REQUIRED)
find_package(ZLIB REQUIRED)

# The window icon compiled in, zlib-compressed, as X11's _NET_WM_ICON data (art/make_icons.py);
# resource format 1 stores no file times.
function(gridcollect_widgetset_executable target)
  qt_add_resources(${target} mainicon PREFIX /MAINICON BASE "${PROJECT_SOURCE_DIR}/art"
                   FILES "${PROJECT_SOURCE_DIR}/art/window-icon.argb"
                   OPTIONS --format-version 1 --compress-algo zlib --compress 9)
endfunction()

# The program installed as a freedesktop desktop expects it.
function(gridcollect_widgetset_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESKTOP_ENTRY;METAINFO;MANUAL;ICONS" "")
  install(TARGETS ${target} RUNTIME DESTINATION ${GRIDCOLLECT_BINDIR})
  install(FILES "${arg_DESKTOP_ENTRY}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${arg_METAINFO}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY "${arg_ICONS}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  gzip_for_install("${arg_MANUAL}" ${CMAKE_INSTALL_MANDIR}/man6)
endfunction()
