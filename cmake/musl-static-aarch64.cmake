# Static build for 64-bit ARM Linux (aarch64) against musl, with Debian's
# cross compiler (g++-aarch64-linux-gnu) and musl for arm64 (musl-dev:arm64):
#   cmake -S . -B build-static-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/musl-static-aarch64.cmake
# The same as cmake/musl-static.cmake for x86-64 otherwise; `cpack -G TGZ`
# there makes the archive for aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/musl-static.cmake)
