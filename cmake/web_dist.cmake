# Run by the web build (cmake -P) in its build folder: the folder NAME that a
# static host serves as it is, and NAME.zip of it. It holds index.html (for
# VERSION), page.js and page.css (from SOURCE/src/web), the calculator
# (PROGRAM, kalvont.js, and kalvont.wasm beside it), the terminal's xterm.js
# and xterm.css (from XTERM, its npm package), and the licences: LICENSE.txt
# and xterm-LICENSE.txt. The .wasm may be 64 KiB at most and the folder 1 MiB:
# past either the build fails, and the folder is removed. The ZIP is made by
# Info-ZIP's zip (ZIP_PROGRAM) with fixed modes and dates: see
# cmake/dist_files.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/dist_files.cmake)

file(REMOVE_RECURSE ${NAME} ${NAME}.zip)
file(MAKE_DIRECTORY ${NAME})
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
configure_file(${SOURCE}/src/web/index.html ${NAME}/index.html @ONLY)
configure_file(${SOURCE}/src/web/page.js ${NAME}/page.js COPYONLY)
configure_file(${SOURCE}/src/web/page.css ${NAME}/page.css COPYONLY)
configure_file(${PROGRAM} ${NAME}/kalvont.js COPYONLY)
configure_file(${program_dir}/kalvont.wasm ${NAME}/kalvont.wasm COPYONLY)
# Without its last line's source map, which the folder does not hold.
file(READ ${XTERM}/lib/xterm.js script)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" script "${script}")
file(WRITE ${NAME}/xterm.js "${script}")
configure_file(${XTERM}/css/xterm.css ${NAME}/xterm.css COPYONLY)
configure_file(${SOURCE}/LICENSE ${NAME}/LICENSE.txt COPYONLY)
configure_file(${XTERM}/LICENSE ${NAME}/xterm-LICENSE.txt COPYONLY)

set(files index.html page.js page.css kalvont.js kalvont.wasm xterm.js xterm.css LICENSE.txt
  xterm-LICENSE.txt)
set(total 0)
foreach(file ${files})
  file(SIZE ${NAME}/${file} size)
  math(EXPR total "${total} + ${size}")
endforeach()
file(SIZE ${NAME}/kalvont.wasm wasm_size)
if(wasm_size GREATER 65536 OR total GREATER 1048576)
  file(REMOVE_RECURSE ${NAME})
  message(FATAL_ERROR "${NAME}: kalvont.wasm is ${wasm_size} bytes (at most 65,536), "
    "the folder ${total} (at most 1,048,576)")
endif()

list(TRANSFORM files PREPEND ${NAME}/)
make_zip(${NAME}.zip DIRS ${NAME} FILES ${files})
