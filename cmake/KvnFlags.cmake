# Compiler settings of our own code. No fast-math anywhere: culling and comparisons rely on
# IEEE sign bits.
add_compile_options(-fno-fast-math)
if(KVN_SANITIZE)
  # Line tables are all the sanitizers' reports need; full debug information would make the
  # objects several times larger and the links slower.
  set(KVN_SANITIZE_DEBUG_INFO -g1 CACHE STRING "Debug information flag of the sanitizer build")
  set(CMAKE_C_FLAGS_DEBUG "")
  set(CMAKE_CXX_FLAGS_DEBUG "")
  set(KVN_SANITIZERS -O1 ${KVN_SANITIZE_DEBUG_INFO} -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${KVN_SANITIZERS})
  # Most of a cold build's time goes to optimising sanitized code. The folders the tests spend
  # their own time in keep -O1; the others compile unoptimised (kvn_module), which costs the
  # tests little: their time there is mostly the software renderer's.
  set(KVN_SANITIZE_OPTIMISED
    engine/foundation engine/scene engine/sound engine/animphys engine/actors
    game/actors game/campaign game/campaign/saves host/pcdata host/sound host/mods/lua)
  # Single files of the unoptimised folders that loop over every pixel of a picture: the capture
  # writer runs for each captured frame of the play tests.
  set(KVN_SANITIZE_OPTIMISED_FILES host/gpu/gpupng.cpp host/gpu/gpucapture.cpp)
  add_link_options(-fsanitize=address,undefined)
  # The test tree's executables start hundreds of times per test run. Linked at a fixed address
  # they skip the million or so relocations a position-independent one applies at each start.
  add_link_options(-no-pie)
  if(KVN_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage for the fuzz targets; the other executables link without the fuzzer runtime.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
set(KVN_WARNINGS -Wall -Wextra)

# LLVM's linker where it is installed: every executable links all objects of the program, and
# lld does that several times faster than the default linker.
find_program(KVN_LLD ld.lld)
if(KVN_LLD)
  add_link_options(-fuse-ld=lld)
endif()
