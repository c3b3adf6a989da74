# Run by the Windows build (cmake -P) in its build folder: NAME.zip, which
# unpacks to the folder NAME that INSTALL.EXE is run from. It holds the two
# programs (KALVONT, INSTALL: their paths) and, for a user with no man(1), the
# documentation as plain text with CR LF line ends: README.TXT, KALVONT.TXT
# (the manual from SOURCE, rendered by MAN) and LICENSE.TXT.

# Writes `text` to `file` with CR LF line ends.
function(write_crlf file text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

file(REMOVE_RECURSE ${NAME} ${NAME}.zip)
file(MAKE_DIRECTORY ${NAME})
file(COPY ${KALVONT} ${INSTALL} DESTINATION ${NAME})
foreach(pair "README.md;README.TXT" "LICENSE;LICENSE.TXT")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${SOURCE}/${from} text)
  write_crlf(${NAME}/${to} "${text}")
endforeach()
# Plain ASCII, 78 columns, no bold or underline: what man writes to a pipe.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=78 --unset=MAN_KEEP_FORMATTING
    ${MAN} -l ${SOURCE}/doc/kalvont.1
  OUTPUT_VARIABLE manual COMMAND_ERROR_IS_FATAL ANY)
write_crlf(${NAME}/KALVONT.TXT "${manual}")
file(ARCHIVE_CREATE OUTPUT ${NAME}.zip PATHS ${NAME} FORMAT zip)
