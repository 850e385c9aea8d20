# The widget sets the class library runs on, listed here and nowhere else. A set NAME lives
# in gui/NAME/: widgetset.cmake, read here, finds what the set needs, adds the flags every
# target built for its platform needs (to gridcollect_widgetset_flags, below) and defines
# gridcollect_widgetset_executable(target), which adds to an executable what the set needs
# around it (its window icon, in the form the set hands the platform, and on Windows the
# manifest), and gridcollect_widgetset_program(target ...), which adds what the program alone
# needs and installs it as its platform expects; CMakeLists.txt builds the library gui_NAME
# (sources, libraries) and names it gui_widgetset. In tests/gui/NAME/, whose CMakeLists.txt
# adds its contract test runner, what its tests need and the tests of the program on it. And
# in bench/NAME/, its benchmarks, if it has any.
#
#   qt     Qt 6: Linux, X11 and Wayland
#   win32  native Win32: Windows (here cross-built with mingw-w64, tested under Wine)
#   web    WebAssembly in a browser page (emscripten; tested in Chromium, WebKit and Firefox)
set(GRIDCOLLECT_WIDGETSETS qt win32 web)

if(EMSCRIPTEN)
  set(default_widgetset web)
elseif(WIN32)
  set(default_widgetset win32)
else()
  set(default_widgetset qt)
endif()
set(GRIDCOLLECT_WIDGETSET "${default_widgetset}" CACHE STRING
    "The widget set to build the program on: one of ${GRIDCOLLECT_WIDGETSETS}")
set_property(CACHE GRIDCOLLECT_WIDGETSET PROPERTY STRINGS ${GRIDCOLLECT_WIDGETSETS})
if(NOT GRIDCOLLECT_WIDGETSET IN_LIST GRIDCOLLECT_WIDGETSETS)
  list(JOIN GRIDCOLLECT_WIDGETSETS ", " known)
  message(FATAL_ERROR "GRIDCOLLECT_WIDGETSET is \"${GRIDCOLLECT_WIDGETSET}\", which is no widget "
                      "set of the class library; the known ones are: ${known}")
endif()
# What every target built for the set's platform needs, ours (through gridcollect_options)
# and the third-party code built here (googletest) alike; the set's widgetset.cmake fills it.
add_library(gridcollect_widgetset_flags INTERFACE)
target_link_libraries(gridcollect_options INTERFACE gridcollect_widgetset_flags)
include("${PROJECT_SOURCE_DIR}/gui/${GRIDCOLLECT_WIDGETSET}/widgetset.cmake")
foreach(function gridcollect_widgetset_executable gridcollect_widgetset_program)
  if(NOT COMMAND ${function})
    message(FATAL_ERROR "gui/${GRIDCOLLECT_WIDGETSET}/widgetset.cmake defines no ${function}()")
  endif()
endforeach()
