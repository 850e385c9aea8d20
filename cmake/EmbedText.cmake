# Compiles a file into `target` as `std::string_view NS::SYMBOL`, declared in HEADER.
function(embed_text target input ns symbol header)
  set(src "${CMAKE_CURRENT_SOURCE_DIR}/${input}")
  get_filename_component(stem "${input}" NAME)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cpp")
  set(generated "${CMAKE_BINARY_DIR}/generated")
  add_custom_command(
    OUTPUT "${out}" "${generated}/${header}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${src} -DOUTPUT=${out} -DHEADER=${generated}/${header}
            -DINCLUDE=${header} -DNAMESPACE=${ns} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake"
    DEPENDS "${src}" "${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake"
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}" "${generated}/${header}")
  target_include_directories(${target} PUBLIC "${generated}")
endfunction()
