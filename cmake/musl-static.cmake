# Static build for x86-64 Linux against Debian's musl (musl-tools):
#   cmake -S . -B build-static -DCMAKE_TOOLCHAIN_FILE=cmake/musl-static.cmake
# The programs need no dynamic loader, no shared library and no C++ library,
# so they start on any x86-64 Linux, however old its C library; `cpack -G TGZ`
# there makes the Linux archive.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KALVONT_STATIC ON)

# musl's wrapper of the C driver, which puts musl's headers, start files and
# C library in place of glibc's. As a C driver it compiles C++ all the same,
# and links no C++ library: the programs use none of it at run time (no
# exceptions, no RTTI, no operator new).
find_program(MUSL_GCC musl-gcc)
if(NOT MUSL_GCC)
  message(FATAL_ERROR "The static build needs musl-gcc (Debian: musl-tools)")
endif()
set(CMAKE_CXX_COMPILER ${MUSL_GCC})

# The C++ headers are the host compiler's, after musl's C headers; they are
# only wrappers of those (<cstdio> ...). Their configuration header, made for
# glibc, asks for glibc's version: this is no glibc of any version.
execute_process(COMMAND ${MUSL_GCC} -dumpversion
  OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MUSL_GCC} -dumpmachine
  OUTPUT_VARIABLE gcc_machine OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  /usr/include/c++/${gcc_version} /usr/include/${gcc_machine}/c++/${gcc_version})
if(NOT EXISTS /usr/include/c++/${gcc_version}/cstdio)
  message(FATAL_ERROR "The static build needs the C++ headers of gcc ${gcc_version} (Debian: g++)")
endif()
set(CMAKE_CXX_FLAGS_INIT "'-D__GLIBC_PREREQ(major,minor)=0'")
# Nothing throws or unwinds: no exception tables, no type information.
string(APPEND CMAKE_CXX_FLAGS_INIT " -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables")
# -O2, not CMake's -O3, whose unrolling and inlining carry kalvont past its
# "about 26Kb"; the walk's year step costs the same either way.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build")

# Fully static: no dynamic loader, no shared library. Code and read-only data
# share one segment, and the data follows them in the file without a page of
# padding: within the "about 26Kb" of kalvont. Nothing would make the data's
# relocated part read-only (musl does so only when it loads shared objects).
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-static -Wl,-z,noseparate-code -Wl,-z,norelro -Wl,-z,common-page-size=64")
