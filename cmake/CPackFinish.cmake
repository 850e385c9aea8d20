# Run by CPack on the .deb it made. The three members of the package's ar archive carry the
# modes of the files CPack wrote them from, which follow the builder's umask (0600 under
# umask 077): each member's mode field is set to 0644, and the .deb itself is made 0644.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${deb}" size)
  set(offset 8)  # after "!<arch>\n"
  while(offset LESS size)
    # A member's 60-byte header: name (16), time (12), owner (6), group (6), mode (8),
    # size (10), "`\n"; the data follows, padded to an even length.
    file(READ "${deb}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND printf "%-8s" 100644
                    COMMAND dd "of=${deb}" bs=1 seek=${mode_at} conv=notrunc status=none
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(CHMOD "${deb}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
