# Run by cpack once it has made the Linux archive: the same archive again,
# each file recorded as root's (0/0) and not as the account that built it, so
# that any account makes the same bytes and root unpacks files of its own.
# cpack records the builder before CMake 4.3. Needs GNU tar and gzip.
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  set(work ${archive}.files)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  # Modes and dates as cpack recorded them (dates by SOURCE_DATE_EPOCH when set).
  execute_process(COMMAND tar --extract --gzip --preserve-permissions --file ${archive} -C ${work}
    COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${work} ${work}/*)
  list(SORT files)
  execute_process(
    COMMAND tar --create --format=gnu --owner=0 --group=0 --numeric-owner -C ${work} ${files}
    COMMAND gzip -9n
    OUTPUT_FILE ${archive} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${work})
endforeach()
