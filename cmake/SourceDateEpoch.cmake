# The time stamp every file and archive member of a package gets, GRIDCOLLECT_SOURCE_DATE_EPOCH:
# the environment's SOURCE_DATE_EPOCH, else the last commit's time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(GRIDCOLLECT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                  OUTPUT_VARIABLE GRIDCOLLECT_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed)
    message(FATAL_ERROR "set SOURCE_DATE_EPOCH: there is no git history to take it from")
  endif()
endif()
