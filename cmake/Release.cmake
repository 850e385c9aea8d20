# The release: project(VERSION), dated by the Debian changelog's newest entry, which must be
# for it; GRIDCOLLECT_RELEASE_DATE and GRIDCOLLECT_SOURCE_DATE_EPOCH follow from that date.
set(GRIDCOLLECT_CHANGELOG "${PROJECT_SOURCE_DIR}/packaging/debian/changelog" CACHE FILEPATH
    "The Debian changelog, whose newest entry is the release")
set(changelog "${GRIDCOLLECT_CHANGELOG}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
file(READ "${changelog}" entries)
string(FIND "${entries}" "\n -- " trailer)  # the newest entry's last line, with its date
if(trailer EQUAL -1 OR NOT entries MATCHES "^${PROJECT_NAME} \\(([^)]+)\\)")
  message(FATAL_ERROR "${changelog} does not begin with an entry for ${PROJECT_NAME}")
endif()
set(newest_version "${CMAKE_MATCH_1}")
string(SUBSTRING "${entries}" ${trailer} -1 trailer)
if(NOT trailer MATCHES "^\n -- [^\n]*>  ([^\n]+)")
  message(FATAL_ERROR "${changelog}: the newest entry's last line gives no date "
                      "(\" -- NAME <EMAIL>  DATE\", two spaces before the date)")
endif()
set(newest_date "${CMAKE_MATCH_1}")
if(NOT newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog}: its newest entry is for ${newest_version}, and this is "
                      "${PROJECT_VERSION} (project(VERSION) in CMakeLists.txt): add an entry "
                      "for ${PROJECT_VERSION}")
endif()
execute_process(COMMAND date -u -d "${newest_date}" +%s OUTPUT_VARIABLE release_epoch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${changelog}: the newest entry's date \"${newest_date}\" is no date")
endif()
execute_process(COMMAND date -u -d "@${release_epoch}" +%F OUTPUT_VARIABLE GRIDCOLLECT_RELEASE_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(GRIDCOLLECT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(GRIDCOLLECT_SOURCE_DATE_EPOCH "${release_epoch}")
endif()
