# What the Win32 widget set needs of the project, read at its top level (cmake/WidgetSets.cmake).
if(NOT WIN32)
  message(FATAL_ERROR "the Win32 widget set is built with a Windows toolchain (here mingw-w64: "
                      "cmake --preset windows); this build is for ${CMAKE_SYSTEM_NAME}")
endif()

# The executable's resources (gridcollect.rc.in): the manifest, put in on one line, and the icon.
set(manifest_source "${CMAKE_CURRENT_LIST_DIR}/gridcollect.manifest")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest_source}")
file(READ "${manifest_source}" manifest)
string(REGEX REPLACE "[ \n]*<!--[^>]*-->" "" manifest "${manifest}")
string(REGEX REPLACE "\n *" "" manifest "${manifest}")
set(GRIDCOLLECT_WIN32_MANIFEST "${PROJECT_BINARY_DIR}/gui/win32/gridcollect.manifest")
file(CONFIGURE OUTPUT "${GRIDCOLLECT_WIN32_MANIFEST}" CONTENT "${manifest}")
set(GRIDCOLLECT_WIN32_RESOURCES "${PROJECT_BINARY_DIR}/gui/win32/gridcollect.rc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/gridcollect.rc.in" "${GRIDCOLLECT_WIN32_RESOURCES}" @ONLY)
set(GRIDCOLLECT_WIN32_RESOURCE_INPUTS
    "${GRIDCOLLECT_WIN32_MANIFEST};${PROJECT_SOURCE_DIR}/art/gridcollect.ico")
function(gridcollect_widgetset_executable target)
  target_sources(${target} PRIVATE "${GRIDCOLLECT_WIN32_RESOURCES}")
  # The resource compiler does not report what it reads: rebuild when these change.
  set_source_files_properties("${GRIDCOLLECT_WIN32_RESOURCES}" TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${GRIDCOLLECT_WIN32_RESOURCE_INPUTS}")
  if(MSVC)
    target_link_options(${target} PRIVATE /ENTRY:mainCRTStartup /MANIFEST:NO)
  endif()
endfunction()

# The installer is made with Debian's wixl, on the clock of the release's date.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(tool wixl msiinfo faketime)
  find_program(GRIDCOLLECT_${tool} ${tool})
  if(NOT GRIDCOLLECT_${tool})
    message(FATAL_ERROR "${tool} makes the Windows installer (Debian: wixl, msitools, faketime)")
  endif()
endforeach()

# The program, with its terse terminate handler, and its installer (the target's GRIDCOLLECT_MSI).
function(gridcollect_widgetset_program target)
  if(MINGW)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/gui/win32/terse_terminate.cpp")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${GRIDCOLLECT_BINDIR})
  set(msi "${CMAKE_CURRENT_BINARY_DIR}/gridcollect-${PROJECT_VERSION}.msi")
  set(icon "${PROJECT_SOURCE_DIR}/art/gridcollect.ico")
  add_custom_command(
    OUTPUT "${msi}"
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/gui/win32/make_msi.py"
            --version ${PROJECT_VERSION} --exe "$<TARGET_FILE:${target}>" --icon "${icon}"
            --epoch ${GRIDCOLLECT_SOURCE_DATE_EPOCH} "${msi}"
    DEPENDS ${target} "${PROJECT_SOURCE_DIR}/gui/win32/make_msi.py"
            "${PROJECT_SOURCE_DIR}/gui/win32/gridcollect.wxs" "${icon}"
    COMMENT "Making the Windows installer gridcollect-${PROJECT_VERSION}.msi" VERBATIM)
  add_custom_target(${target}_msi ALL DEPENDS "${msi}")
  set_property(TARGET ${target} PROPERTY GRIDCOLLECT_MSI "${msi}")
endfunction()
