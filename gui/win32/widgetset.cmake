# What the Win32 widget set needs of the project, read at its top level (cmake/WidgetSets.cmake).
if(NOT WIN32)
  message(FATAL_ERROR "the Win32 widget set is built with a Windows toolchain (here mingw-w64: "
                      "cmake --preset windows); this build is for ${CMAKE_SYSTEM_NAME}")
endif()

# The window icon is the executable's MAINICON resource, which every Windows build of it
# carries (app/gridcollect.rc.in): nothing to add.
function(gridcollect_widgetset_executable target)
endfunction()
