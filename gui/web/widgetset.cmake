# What the web widget set needs of the project, read at its top level (cmake/WidgetSets.cmake):
# emscripten's flags, per target, and the page around the program.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "the web widget set is built with emscripten: cmake --preset web")
endif()
# Every target built for the page, googletest's too: C++ exceptions, for the core refuses a bad
# layout by throwing, and a page's memory, which grows as needed.
target_compile_options(gridcollect_platform INTERFACE -fexceptions)
target_link_options(gridcollect_platform INTERFACE -fexceptions -sALLOW_MEMORY_GROWTH=1
                    -sENVIRONMENT=web)
# Our own code optimised for size, at link time too: the smaller the WebAssembly, the sooner
# the browser has compiled it and the page shows.
target_compile_options(gridcollect_options INTERFACE -Oz -flto)
target_link_options(gridcollect_options INTERFACE -Oz -flto)

# The page: one self-contained file, TARGET.html beside TARGET.js, with the script in the page,
# the WebAssembly in it too, gzip-compressed (gzip -9n: no name or time inside) and
# base64-encoded (a third of its size as base64 alone), and the icon as its favicon, so that
# it plays from disk (file://) or from any static web server, with nothing beside it.
function(gridcollect_widgetset_executable target)
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.html")
  set(wasm "${CMAKE_CURRENT_BINARY_DIR}/${target}.wasm")
  set(packed "${CMAKE_CURRENT_BINARY_DIR}/${target}.wasm.gz.base64")
  set(template "${PROJECT_SOURCE_DIR}/gui/web/page.html.in")
  set(icon "${PROJECT_SOURCE_DIR}/art/hicolor/32x32/apps/gridcollect.png")
  add_custom_command(OUTPUT "${page}"
    COMMAND sh -c "gzip -9n -c \"$1\" | base64 -w 0 > \"$2\"" sh "${wasm}" "${packed}"
    COMMAND "${CMAKE_COMMAND}" -DSCRIPT=$<TARGET_FILE:${target}> -DWASM=${packed}
            -DPAGE=${page} -DTEMPLATE=${template} -DICON=${icon}
            -P "${PROJECT_SOURCE_DIR}/gui/web/make_page.cmake"
    DEPENDS ${target} "${template}" "${icon}" "${PROJECT_SOURCE_DIR}/gui/web/make_page.cmake"
    BYPRODUCTS "${packed}"
    COMMENT "Making the page ${target}.html"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS "${page}")
endfunction()
