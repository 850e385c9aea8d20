# What the Qt 6 widget set needs of the project, read at its top level (cmake/WidgetSets.cmake):
# Qt itself, which the executable's resources and the benchmarks use too, and the window icon.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
# xcb, to ask an X display whether a window manager runs there and to give windows their icon,
# and zlib, to unpack the icon.
find_package(X11 REQUIRED)
find_package(ZLIB REQUIRED)

# The window icon compiled into `target`, as the Windows executable carries its MAINICON
# resource: a Qt resource, :/MAINICON/window-icon.argb, the data of X11's _NET_WM_ICON
# (art/make_icons.py), compressed with zlib (3 KB instead of 33, for the executable is mapped
# whole). Resource format 1 stores no file times, so that the executable depends on the
# contents.
function(gridcollect_widgetset_executable target)
  qt_add_resources(${target} mainicon PREFIX /MAINICON BASE "${PROJECT_SOURCE_DIR}/art"
                   FILES "${PROJECT_SOURCE_DIR}/art/window-icon.argb"
                   OPTIONS --format-version 1 --compress-algo zlib --compress 9)
endfunction()

# The program installed as a freedesktop desktop expects it: the executable, and where the
# desktop finds its entry, AppStream metainfo, icons and manual page.
function(gridcollect_widgetset_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESKTOP_ENTRY;METAINFO;MANUAL;ICONS" "")
  install(TARGETS ${target} RUNTIME DESTINATION ${GRIDCOLLECT_BINDIR})
  install(FILES "${arg_DESKTOP_ENTRY}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${arg_METAINFO}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY "${arg_ICONS}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  gzip_for_install("${arg_MANUAL}" ${CMAKE_INSTALL_MANDIR}/man6)
endfunction()
