# gzip_file(<source> <output> <target>): <output>, under the build folder, is
# <source> compressed as Debian wants it, without the name and time that would
# make two builds differ; <target> makes it in every build.
find_program(GZIP gzip REQUIRED)
function(gzip_file source output target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${output})
  string(REGEX REPLACE "\\.gz$" "" plain ${out})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${plain}
    COMMAND ${GZIP} -9nf ${plain}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()
