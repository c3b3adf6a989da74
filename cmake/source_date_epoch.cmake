# source_date_epoch(<source folder>): SOURCE_DATE_EPOCH, in this CMake's
# environment and so in what it runs from here, the time (in seconds since
# 1970, UTC) that what the build makes is dated by: as given, when it is; else,
# when the folder is the top of a git checkout, the last commit's time (git
# log -1 --format=%ct), so that two builds of one commit give the same bytes
# as the README's commands make them; else it stays unset, and they are dated
# as they are made. Read at each build, so that a new commit dates the next.
function(source_date_epoch source)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    return()
  endif()
  find_program(GIT_PROGRAM git)
  if(NOT GIT_PROGRAM)
    return()
  endif()
  # Not the commit of a checkout that the folder only lies in (a source
  # archive unpacked in one's home, itself a checkout).
  execute_process(COMMAND ${GIT_PROGRAM} -C ${source} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    return()
  endif()
  file(REAL_PATH ${source} source)
  file(REAL_PATH ${top} top)
  if(NOT top STREQUAL source)
    return()
  endif()
  execute_process(COMMAND ${GIT_PROGRAM} -C ${source} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endfunction()
