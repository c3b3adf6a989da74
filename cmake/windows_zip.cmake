# Run by the Windows build (cmake -P) in its build folder: NAME.zip, which
# unpacks to the folder NAME that INSTALL.EXE is run from. It holds the two
# programs (KALVONT, INSTALL: their paths) and the documentation for Windows
# users, plain ASCII text with CR LF line ends: README.TXT and KALVONT.TXT
# (from SOURCE/doc/windows) and LICENSE.TXT. Made by Info-ZIP's zip
# (ZIP_PROGRAM) with fixed modes: see cmake/dist_files.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/dist_files.cmake)

file(REMOVE_RECURSE ${NAME})
file(MAKE_DIRECTORY ${NAME})
file(COPY ${KALVONT} ${INSTALL} DESTINATION ${NAME})
set(texts)
foreach(pair "doc/windows/README.TXT;README.TXT" "doc/windows/KALVONT.TXT;KALVONT.TXT"
             "LICENSE;LICENSE.TXT")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${SOURCE}/${from} text)
  write_crlf(${NAME}/${to} "${text}")
  list(APPEND texts ${NAME}/${to})
endforeach()
make_zip(${NAME}.zip DIRS ${NAME} FILES ${texts} PROGRAMS ${NAME}/KALVONT.EXE ${NAME}/INSTALL.EXE)
