# Run after a link: fails the build, and removes the program so that the next
# build links it again, when it is larger than LIMIT bytes.
#   cmake -DPROGRAM=<file> -DLIMIT=<bytes> -P size_limit.cmake
file(SIZE ${PROGRAM} size)
if(size GREATER LIMIT)
  file(REMOVE ${PROGRAM})
  message(FATAL_ERROR "${PROGRAM} is ${size} bytes, more than ${LIMIT}")
endif()
