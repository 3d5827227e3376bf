# Compiler settings of our own code. No fast-math anywhere: culling and comparisons rely on
# IEEE sign bits.
add_compile_options(-fno-fast-math)
if(KVN_SANITIZE)
  set(KVN_SANITIZERS -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${KVN_SANITIZERS})
  add_link_options(-fsanitize=address,undefined)
  if(KVN_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage for the fuzz targets; the other executables link without the fuzzer runtime.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
set(KVN_WARNINGS -Wall -Wextra)
