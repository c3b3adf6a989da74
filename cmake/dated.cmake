# A build step's launcher, `cmake -DSOURCE=<source folder> -P dated.cmake --
# <command>...`: the command, run with SOURCE_DATE_EPOCH as
# source_date_epoch() makes it. The Windows build links through it, as its
# linker stamps each EXE with that time (else with the time of the link).
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
source_date_epoch(${SOURCE})
set(command)
set(dashes_seen FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(n RANGE ${last})
  if(dashes_seen)
    list(APPEND command "${CMAKE_ARGV${n}}")
  elseif(CMAKE_ARGV${n} STREQUAL "--")
    set(dashes_seen TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<source folder> -P dated.cmake -- <command>...")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(GET command 0 program)
  message(FATAL_ERROR "${program} ended with ${status}")
endif()
