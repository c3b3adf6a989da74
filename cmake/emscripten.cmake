# Cross build for a web page, kalvont as WebAssembly, with Debian's emscripten:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake && cmake --build build-web
# It builds the calculator alone, into the folder kalvont-<version>-web/ that
# a static host serves as it is, and its ZIP. Emscripten's platform file
# sets EMSCRIPTEN, which selects the page's platform (src/web/).
find_program(KALVONT_EMCC emcc REQUIRED)
get_filename_component(emcc_real ${KALVONT_EMCC} REALPATH)  # Debian: /usr/share/emscripten/...
get_filename_component(EMSCRIPTEN_ROOT_PATH ${emcc_real} DIRECTORY)
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's optimizer is a Node.js script that needs acorn, which Debian
# ships as node-acorn under /usr/share/nodejs, where a Node.js from elsewhere
# (NodeSource's) does not look: NODE_PATH names it, for the compiler checks
# here and for every link (where the optimizer runs) through the launcher.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Small first (-Oz, and at the link, where wasm-opt runs: cmake/web.cmake),
# but for the walk, which keeps -O2 (CMakeLists.txt), its year step fast.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "Flags of a Release build")
set(KALVONT_WALK_RELEASE_FLAGS -O2)
