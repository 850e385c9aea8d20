# Turns a file into a C++ source that defines `std::string_view NS::SYMBOL` holding the
# file's bytes, and a header HEADER (an include path, such as "app/form1_layout.h") that
# declares it, so data such as a stored window layout is compiled into the executable
# instead of being read from disk at run time. Targets that link `target` find the header.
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
