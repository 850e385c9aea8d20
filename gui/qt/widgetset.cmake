# What the Qt 6 widget set needs of the project, read at its top level (cmake/WidgetSets.cmake):
# Qt itself, which the executable's resources and the benchmarks use too, and the window icon.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
# xcb, to ask an X display whether a window manager runs there.
find_package(X11 REQUIRED)

# The window icon compiled into `target`, as the Windows executable carries its MAINICON
# resource: Qt resources under :/MAINICON/, plain RGBA pixels (N.rgba is N x N), stored
# uncompressed, so that nothing is decoded at start-up. Resource format 1 stores no file
# times, so that the executable depends on the contents.
function(gridcollect_widgetset_executable target)
  file(GLOB icon_files "${PROJECT_SOURCE_DIR}/art/window-icon/*.rgba")
  foreach(file IN LISTS icon_files)
    get_filename_component(alias "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${alias}")
  endforeach()
  qt_add_resources(${target} mainicon PREFIX /MAINICON FILES ${icon_files}
                   OPTIONS --format-version 1 --no-compress)
endfunction()
