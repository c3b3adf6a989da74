# The web page, in the emscripten build (cmake/emscripten.cmake; included by
# CMakeLists.txt): kalvont linked as WebAssembly for the page's script
# (src/web/page.js), and the folder kalvont-<version>-web/ that a static host
# serves as it is, with its ZIP (cmake/web_dist.cmake).

# The program waits for the keyboard in the page's one thread: Asyncify
# suspends it there and gives the page back the thread until a key comes,
# so that the host need send no cross-origin isolation headers, as threads
# would need. Each run is a new instance (MODULARIZE), made by the page
# with its arguments; no file system, no eval, a memory of 1 MiB that does
# not grow (the program allocates nothing), of which 64 KiB is the stack.
set(web_link -sASYNCIFY -sMODULARIZE -sEXPORT_NAME=createKalvont -sENVIRONMENT=web
  -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0 -sINITIAL_MEMORY=1048576 -sTOTAL_STACK=65536
  -sMALLOC=emmalloc "$<$<CONFIG:Release>:-Oz>")
target_link_options(kalvont PRIVATE ${web_link})

# The suites' key probe (tests/keyprobe.cpp), linked as kalvont is, for the
# page to run in its place (.ci/web): what the page's keys give the console.
# Not in the page's folder, and built only when asked for.
add_executable(keyprobe EXCLUDE_FROM_ALL tests/keyprobe.cpp)
target_link_libraries(keyprobe PRIVATE console)
target_link_options(keyprobe PRIVATE ${web_link})

foreach(target platform console walk kalvont keyprobe)
  target_compile_options(${target} PRIVATE -fno-exceptions)
endforeach()

# The terminal, xterm.js, as the lockfile pins it: installed by npm into the
# build folder (npm: Node.js's package manager), its files then copied into
# the page's folder, from which the page loads everything it needs.
find_program(NPM_PROGRAM npm REQUIRED)
set(xterm ${CMAKE_CURRENT_BINARY_DIR}/npm/node_modules/@xterm/xterm)
add_custom_command(OUTPUT ${xterm}/lib/xterm.js ${xterm}/css/xterm.css ${xterm}/LICENSE
  COMMAND ${CMAKE_COMMAND} -E make_directory npm
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/package.json
    ${PROJECT_SOURCE_DIR}/package-lock.json npm
  # The terminal alone, not the suites' browser driver; nothing run.
  COMMAND ${NPM_PROGRAM} ci --prefix npm --omit=dev --ignore-scripts --no-audit --no-fund --no-update-notifier
  COMMAND ${CMAKE_COMMAND} -E touch ${xterm}/lib/xterm.js
  DEPENDS package.json package-lock.json
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)

# The folder and its ZIP, made by Info-ZIP's zip (Debian: zip).
find_program(ZIP_PROGRAM zip REQUIRED)
set(WEB_NAME kalvont-${PROJECT_VERSION}-web)
set(page_files src/web/index.html src/web/page.js src/web/page.css)
add_custom_command(OUTPUT ${WEB_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DNAME=${WEB_NAME}
    -DVERSION=${PROJECT_VERSION} -DPROGRAM=$<TARGET_FILE:kalvont> -DXTERM=${xterm}
    -DZIP_PROGRAM=${ZIP_PROGRAM} -P ${PROJECT_SOURCE_DIR}/cmake/web_dist.cmake
  DEPENDS kalvont ${page_files} LICENSE ${xterm}/lib/xterm.js cmake/web_dist.cmake
    cmake/dist_files.cmake
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)
add_custom_target(page ALL DEPENDS ${WEB_NAME}.zip)
