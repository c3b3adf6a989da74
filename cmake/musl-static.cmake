# Static build for Linux against Debian's musl, for x86-64 (musl-tools):
#   cmake -S . -B build-static -DCMAKE_TOOLCHAIN_FILE=cmake/musl-static.cmake
# or, through cmake/musl-static-aarch64.cmake, for 64-bit ARM. The programs
# need no dynamic loader, no shared library and no C++ library, so they start
# on any Linux of that processor, however old its C library; `cpack -G TGZ`
# there makes the Linux archive.
set(CMAKE_SYSTEM_NAME Linux)
if(NOT CMAKE_SYSTEM_PROCESSOR)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
endif()
set(KALVONT_STATIC ON)

# musl's wrapper of the C driver, which puts musl's headers, start files and
# C library in place of glibc's (it hands the driver musl's settings file
# once: the driver refuses it twice). As a C driver it compiles C++ all the
# same, and links no C++ library: the programs use none of it at run time (no
# exceptions, no RTTI, no operator new). For another processor it wraps
# Debian's cross compiler, and musl is that architecture's (dpkg
# --add-architecture arm64).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  find_program(MUSL_GCC musl-gcc)
  set(musl_packages musl-tools)
else()
  set(gnu_machine ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
  find_program(CROSS_GCC ${gnu_machine}-gcc)
  if(CROSS_GCC)
    find_program(MUSL_GCC ${CMAKE_SYSTEM_PROCESSOR}-linux-musl-gcc)
  endif()
  set(musl_packages "g++-${gnu_machine}, musl-dev:arm64")
  # Its binutils, for cpack's strip and the installed program's objcopy.
  find_program(CMAKE_OBJCOPY ${gnu_machine}-objcopy)
  find_program(CMAKE_STRIP ${gnu_machine}-strip)
  # What runs its programs here, for the suites (tests/CMakeLists.txt).
  find_program(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR})
endif()
if(NOT MUSL_GCC)
  message(FATAL_ERROR "The static build for ${CMAKE_SYSTEM_PROCESSOR} needs musl's wrapper of gcc "
    "(Debian: ${musl_packages})")
endif()
set(CMAKE_CXX_COMPILER ${MUSL_GCC})

# The C++ headers are the driver's own, after musl's C headers; they are only
# wrappers of those (<cstdio> ...). Their configuration header, made for
# glibc, asks for glibc's version: this is no glibc of any version.
execute_process(COMMAND ${MUSL_GCC} -dumpversion
  OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MUSL_GCC} -dumpmachine
  OUTPUT_VARIABLE gcc_machine OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  set(cxx_headers /usr/include/c++/${gcc_version})
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${cxx_headers} /usr/include/${gcc_machine}/c++/${gcc_version})
  set(cxx_package g++)
else()
  set(cxx_headers /usr/${gcc_machine}/include/c++/${gcc_version})
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${cxx_headers} ${cxx_headers}/${gcc_machine})
  set(cxx_package g++-${gcc_machine})
endif()
if(NOT EXISTS ${cxx_headers}/cstdio)
  message(FATAL_ERROR "The static build needs the C++ headers of gcc ${gcc_version} "
    "(Debian: ${cxx_package})")
endif()
set(CMAKE_CXX_FLAGS_INIT "'-D__GLIBC_PREREQ(major,minor)=0'")
# Nothing throws or unwinds: no exception tables, no type information, no
# unwind tables (which GCC makes for aarch64 unless told: 1,664 bytes of kalvont).
string(APPEND CMAKE_CXX_FLAGS_INIT
  " -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  # -O2, not CMake's -O3, whose unrolling and inlining carry kalvont past its
  # "about 26Kb"; the walk's year step costs the same either way.
  set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build")
else()
  # On aarch64, whose instructions are 4 bytes each, kalvont at -O2 is 26,888
  # bytes; the map puts the room in the dialogue, the console and the C
  # library, not in the walk. All but the walk at -Os (25,280 bytes); the walk
  # stays at -O2 (CMakeLists.txt), its year step as fast as before.
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Flags of a Release build")
  set(KALVONT_WALK_RELEASE_FLAGS -O2)
endif()

# Fully static: no dynamic loader, no shared library. Code and read-only data
# share one segment, and the data follows them in the file without a page of
# padding: within the "about 26Kb" of kalvont. Nothing would make the data's
# relocated part read-only (musl does so only when it loads shared objects).
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-static -Wl,-z,noseparate-code -Wl,-z,norelro -Wl,-z,common-page-size=64")
