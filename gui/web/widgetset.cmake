# What the web widget set needs of the project, read at its top level (cmake/WidgetSets.cmake):
# emscripten's flags for every target, and the page around the program.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "the web widget set is built with emscripten: cmake --preset web")
endif()
# The core refuses a bad layout by throwing. Optimised for size, at link time too: the smaller
# the WebAssembly, the sooner the browser has compiled it and the page shows.
add_compile_options(-fexceptions -Oz -flto)
add_link_options(-fexceptions -Oz -flto -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)

# The page: one self-contained file, TARGET.html beside TARGET.js, with the WebAssembly
# inlined in the script, the script in the page and the icon as its favicon, so that it plays
# from disk (file://) or from any static web server, with nothing beside it.
function(gridcollect_widgetset_executable target)
  target_link_options(${target} PRIVATE -sSINGLE_FILE=1)
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.html")
  set(template "${PROJECT_SOURCE_DIR}/gui/web/page.html.in")
  set(icon "${PROJECT_SOURCE_DIR}/art/hicolor/32x32/apps/gridcollect.png")
  add_custom_command(OUTPUT "${page}"
    COMMAND "${CMAKE_COMMAND}" -DSCRIPT=$<TARGET_FILE:${target}> -DPAGE=${page}
            -DTEMPLATE=${template} -DICON=${icon} -P "${PROJECT_SOURCE_DIR}/gui/web/make_page.cmake"
    DEPENDS ${target} "${template}" "${icon}" "${PROJECT_SOURCE_DIR}/gui/web/make_page.cmake"
    COMMENT "Making the page ${target}.html"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS "${page}")
endfunction()
