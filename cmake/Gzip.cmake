# Installs `source` as NAME.gz into `destination`, with no name or time inside (gzip -9n).
function(gzip_for_install source destination)
  get_filename_component(name "${source}" NAME)
  set(zipped "${CMAKE_BINARY_DIR}/gzipped/${name}.gz")
  add_custom_command(OUTPUT "${zipped}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/gzipped"
                     COMMAND gzip -9n -c "${source}" > "${zipped}"
                     DEPENDS "${source}" VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${zipped}")
  install(FILES "${zipped}" DESTINATION "${destination}")
endfunction()
