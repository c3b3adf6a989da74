# Shared by the scripts (cmake -P) that make the Windows ZIP and the DOS floppy
# and package: texts for DOS and Windows users, and ZIPs whose bytes depend on
# their files alone: not on who builds them, nor on the builder's umask or
# time zone, nor, with SOURCE_DATE_EPOCH set (as given, else in a git checkout
# the last commit's time: SOURCE, the source folder, is one), on when.
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
source_date_epoch(${SOURCE})

# Writes `text` to `file` with CR LF line ends.
function(write_crlf file text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

# Makes the ZIP `zip` (ZIP_PROGRAM: Info-ZIP's zip) of DIRS, FILES and
# PROGRAMS, named as they are in the folder IN (the current one if none),
# each folder before what it holds. Their modes are set first, as the Linux
# archive has them (0755 for a folder or a program, 0644 for a file), so that
# the builder's umask is not recorded; -X leaves out the owner's numbers; the
# DOS dates are in UTC and, with SOURCE_DATE_EPOCH set, its date. DOS: MS-DOS
# attributes instead of modes (zip -k), as FreeDOS makes its packages.
function(make_zip zip)
  cmake_parse_arguments(PARSE_ARGV 1 ZIP "DOS" "IN" "DIRS;FILES;PROGRAMS")
  if(NOT ZIP_IN)
    set(ZIP_IN .)
  endif()
  get_filename_component(zip ${zip} ABSOLUTE)
  get_filename_component(ZIP_IN ${ZIP_IN} ABSOLUTE)
  set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(searchable ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  foreach(kind DIRS PROGRAMS FILES)
    foreach(entry IN LISTS ZIP_${kind})
      if(kind STREQUAL FILES)
        file(CHMOD ${ZIP_IN}/${entry} PERMISSIONS ${readable})
      else()
        file(CHMOD ${ZIP_IN}/${entry} PERMISSIONS ${searchable})
      endif()
    endforeach()
  endforeach()
  set(entries ${ZIP_DIRS} ${ZIP_FILES} ${ZIP_PROGRAMS})
  list(SORT entries)  # a folder's name sorts before its contents' names
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${entries}
      WORKING_DIRECTORY ${ZIP_IN} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(options -X -9 -q)
  if(ZIP_DOS)
    list(APPEND options -k)
  endif()
  file(REMOVE ${zip})
  # Each name as given, none found by walking a folder (-r would take them in
  # the file system's order).
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP_PROGRAM} ${options} ${zip} ${entries}
    WORKING_DIRECTORY ${ZIP_IN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
