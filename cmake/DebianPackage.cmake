# The Debian package (the "package" preset): hardened, under /usr, lintian-clean, reproducible.

set(ENV{SOURCE_DATE_EPOCH} "${GRIDCOLLECT_SOURCE_DATE_EPOCH}")

# dpkg-buildflags' flags with all hardening on (PIE, stack protector, fortify, relro, bindnow).
function(dpkg_buildflag name out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          dpkg-buildflags --get ${name}
                  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags is needed (Debian: dpkg-dev)")
  endif()
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()
dpkg_buildflag(CPPFLAGS cppflags)
dpkg_buildflag(CXXFLAGS cxxflags)
dpkg_buildflag(LDFLAGS ldflags)
separate_arguments(cppflags UNIX_COMMAND "${cppflags}")
separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

set(GRIDCOLLECT_BINDIR games CACHE STRING "Where the executable is installed" FORCE)

# What Debian wants beside the program: the copyright and the changelog.
set(doc "${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME}")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" DESTINATION "${doc}")
gzip_for_install("${PROJECT_SOURCE_DIR}/packaging/debian/changelog" "${doc}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The gridcollect developers <developers@gridcollect.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform plugin, for the Wayland desktops the description promises.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_STRIP_FILES ON)
configure_file("${PROJECT_SOURCE_DIR}/cmake/CPackPrepare.cmake.in"
               "${CMAKE_BINARY_DIR}/CPackPrepare.cmake" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_BINARY_DIR}/CPackPrepare.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackFinish.cmake")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "collect the items on a grid with a marker\n"
       "A small collecting game in one window. Its start button scatters eleven blue\n"
       "items on a grid and puts the black marker near the top-left corner; four\n"
       "buttons move the marker one cell at a time, and stepping onto an item collects\n"
       "it. An edit box shows how many items have been collected.\n"
       "\n"
       "It is played with the mouse or the keyboard, on X11 or Wayland.")
include(CPack)
