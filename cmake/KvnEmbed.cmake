# Turns files into C++ arrays: kvn_embed(<target> <symbol> <file>) adds a generated source to
# <target> defining `extern const unsigned char <symbol>[]` and `extern const unsigned <symbol>_size`.
function(kvn_embed target symbol file)
  set(out ${CMAKE_BINARY_DIR}/generated/embed/${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol} -P ${CMAKE_SOURCE_DIR}/cmake/KvnEmbedFile.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/KvnEmbedFile.cmake
    COMMENT "Embedding ${symbol}" VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
