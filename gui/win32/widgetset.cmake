# What the Win32 widget set needs of the project, read at its top level (cmake/WidgetSets.cmake).

# The window icon is the executable's MAINICON resource, which every Windows build of it
# carries (app/gridcollect.rc.in): nothing to add.
function(gridcollect_widgetset_executable target)
endfunction()
