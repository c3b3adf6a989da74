# Cross build for DOS (a 386 or later) with clang's 16-bit code and GNU ld:
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake
# The programs are flat images linked by src/dos/dos.ld over the DOS build's
# own small C library (src/dos/libc/).
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
# -m16 not first: under CXXFLAGS=-Werror, CMake's compiler checks drop -Werror
# together with the flag after it.
set(dos_flags "-march=i386 -m16 -ffreestanding -fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables -nostdlib -nostdinc")
set(CMAKE_CXX_FLAGS_INIT "${dos_flags} -nostdinc++ -fno-exceptions -fno-rtti")
set(CMAKE_ASM_FLAGS_INIT "${dos_flags}")
# Nothing links without the DOS library; the compiler checks build a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
find_program(DOS_LD ld REQUIRED)
# Each program's map beside it (KALVONT.EXE.map): the memory it needs is its
# stack's floor there, which the DOS suite reads.
set(CMAKE_CXX_LINK_EXECUTABLE
  "${DOS_LD} -m elf_i386 --gc-sections -T ${CMAKE_CURRENT_LIST_DIR}/../src/dos/dos.ld -Map=<TARGET>.map -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")
