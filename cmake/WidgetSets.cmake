# The widget sets, listed here and nowhere else (README: adding a widget set): Qt 6 for Linux,
# native Win32 for Windows, WebAssembly in a browser page.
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
# The flags of every target built for the set's platform, googletest's too; the set fills it.
add_library(gridcollect_widgetset_flags INTERFACE)
target_link_libraries(gridcollect_options INTERFACE gridcollect_widgetset_flags)
include("${PROJECT_SOURCE_DIR}/gui/${GRIDCOLLECT_WIDGETSET}/widgetset.cmake")
foreach(function gridcollect_widgetset_executable gridcollect_widgetset_program)
  if(NOT COMMAND ${function})
    message(FATAL_ERROR "gui/${GRIDCOLLECT_WIDGETSET}/widgetset.cmake defines no ${function}()")
  endif()
endforeach()
