# Turns a text file into a C++ source that defines `std::string_view NS::SYMBOL`
# holding the file's bytes, so data such as a stored window layout is compiled
# into the executable instead of being read from disk at run time.
function(embed_text target input ns symbol)
  set(src "${CMAKE_CURRENT_SOURCE_DIR}/${input}")
  get_filename_component(stem "${input}" NAME)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${src} -DOUTPUT=${out} -DNAMESPACE=${ns} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake"
    DEPENDS "${src}" "${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake"
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
