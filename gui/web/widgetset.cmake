# What the web widget set needs of the project: emscripten's flags and the page.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "the web widget set is built with emscripten: cmake --preset web")
endif()
# C++ exceptions: WebAssembly's own, smaller and faster; a program using Asyncify (the contract
# runner) cannot have them in this emscripten, and is built with JavaScript's (js).
set(GRIDCOLLECT_WEB_EXCEPTIONS wasm CACHE STRING
    "How the page's C++ exceptions are thrown: wasm, or js for a program built with Asyncify")
set_property(CACHE GRIDCOLLECT_WEB_EXCEPTIONS PROPERTY STRINGS wasm js)
if(GRIDCOLLECT_WEB_EXCEPTIONS STREQUAL "wasm")
  set(exceptions -fwasm-exceptions)
elseif(GRIDCOLLECT_WEB_EXCEPTIONS STREQUAL "js")
  set(exceptions -fexceptions)
else()
  message(FATAL_ERROR "GRIDCOLLECT_WEB_EXCEPTIONS is \"${GRIDCOLLECT_WEB_EXCEPTIONS}\": "
                      "it is wasm or js")
endif()
# Every target built for the page, googletest's too: exceptions, growing memory, emmalloc.
target_compile_options(gridcollect_widgetset_flags INTERFACE ${exceptions})
target_link_options(gridcollect_widgetset_flags INTERFACE ${exceptions} -sALLOW_MEMORY_GROWTH=1
                    -sENVIRONMENT=web -sMALLOC=emmalloc)
# Our code for size, with inlining (which -Oz turns off): the browser compiles each function
# as first called, and many small ones cost more at start-up than the bytes they save.
target_compile_options(gridcollect_options INTERFACE -Oz -flto -finline-functions)
target_link_options(gridcollect_options INTERFACE -Oz -flto)

# The page: TARGET.html, self-contained, which plays from disk or any static web server.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# LAYOUT: the program's stored layout, which the page's first frame shows before it runs.
function(gridcollect_widgetset_executable target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYOUT" "")
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.html")
  set(layout)
  if(arg_LAYOUT)
    set(layout --layout "${arg_LAYOUT}")
  endif()
  set(web "${PROJECT_SOURCE_DIR}/gui/web")
  set(icon "${PROJECT_SOURCE_DIR}/art/hicolor/32x32/apps/gridcollect.png")
  # Linked again when the widget set's JavaScript changes (gui_web links it in).
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/widgetset.js")
  add_custom_command(OUTPUT "${page}"
    COMMAND "${Python3_EXECUTABLE}" "${web}/make_page.py" --template "${web}/page.html.in"
            --check "${web}/page_check.js" --guard "${web}/page_guard.js"
            --start "${web}/page_start.js" --script $<TARGET_FILE:${target}>
            --wasm "${CMAKE_CURRENT_BINARY_DIR}/${target}.wasm" --icon "${icon}" ${layout} "${page}"
    DEPENDS ${target} "${web}/make_page.py" "${web}/page.html.in" "${web}/page_check.js"
            "${web}/page_guard.js" "${web}/page_start.js" "${icon}" ${arg_LAYOUT}
    COMMENT "Making the page ${target}.html"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS "${page}")
endfunction()

# The program: its page and the installable web app beside it (gridcollect-app/).
function(gridcollect_widgetset_program target)
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.html")
  set(app "${CMAKE_CURRENT_BINARY_DIR}/gridcollect-app")
  set(web "${PROJECT_SOURCE_DIR}/gui/web")
  set(icons "${PROJECT_SOURCE_DIR}/art/web")
  add_custom_command(OUTPUT "${app}/index.html" "${app}/sw.js"
    COMMAND "${CMAKE_COMMAND}" -DPAGE=${page} -DDIR=${app} -DSOURCE=${web} -DICONS=${icons}
            -DRELEASE=${PROJECT_VERSION} -P "${web}/make_webapp.cmake"
    DEPENDS "${page}" "${web}/make_webapp.cmake" "${web}/sw.js.in"
            "${web}/register_sw.js" "${web}/page_check.js"
            "${web}/manifest.webmanifest" "${icons}/gridcollect-192.png"
            "${icons}/gridcollect-512.png"
    COMMENT "Making the web app gridcollect-app/"
    VERBATIM)
  add_custom_target(${target}_app ALL DEPENDS "${app}/index.html")
  install(FILES "${page}" DESTINATION .)
  install(DIRECTORY "${app}" DESTINATION .)
endfunction()
