# Run by the Windows build (cmake -P) in its build folder: NAME.zip, which
# unpacks to the folder NAME that INSTALL.EXE is run from. It holds the two
# programs (KALVONT, INSTALL: their paths) and the documentation for Windows
# users, plain ASCII text with CR LF line ends: README.TXT and KALVONT.TXT
# (from SOURCE/doc/windows) and LICENSE.TXT.

# Writes `text` to `file` with CR LF line ends.
function(write_crlf file text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

file(REMOVE_RECURSE ${NAME} ${NAME}.zip)
file(MAKE_DIRECTORY ${NAME})
file(COPY ${KALVONT} ${INSTALL} DESTINATION ${NAME})
foreach(pair "doc/windows/README.TXT;README.TXT" "doc/windows/KALVONT.TXT;KALVONT.TXT"
             "LICENSE;LICENSE.TXT")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${SOURCE}/${from} text)
  write_crlf(${NAME}/${to} "${text}")
endforeach()
file(ARCHIVE_CREATE OUTPUT ${NAME}.zip PATHS ${NAME} FORMAT zip)
