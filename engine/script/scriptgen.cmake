# The native interface table and the script message tables are made at build time from the data
# files beside this one (scriptgen.py, Python standard library). The rows compile in several
# chunks so they build in parallel: the engine's rows with the engine's script folder, the rows of
# the game's script classes (game/natives/nativeclasses.txt) with game/natives, and the table,
# which names every row's thunk and adapter, with the game too.
set(KVN_SCRIPT_ROW_CHUNKS 2)
set(KVN_SCRIPT_GAME_ROW_CHUNKS 6)
if(DEFINED KVN_SYSTEM_PYTHON AND KVN_SYSTEM_PYTHON)
  set(kvn_scriptgen_python ${KVN_SYSTEM_PYTHON})
else()
  find_program(kvn_scriptgen_python NAMES python3 REQUIRED)
endif()
set(kvn_scriptgen_dir ${CMAKE_BINARY_DIR}/generated/script)
set(kvn_scriptgen_sources
  ${kvn_scriptgen_dir}/scriptfailuresgen.cpp
  ${kvn_scriptgen_dir}/scriptmsgtablegen.cpp
  ${kvn_scriptgen_dir}/scriptlayoutsgen.cpp)
math(EXPR kvn_last_chunk "${KVN_SCRIPT_ROW_CHUNKS} - 1")
foreach(i RANGE ${kvn_last_chunk})
  list(APPEND kvn_scriptgen_sources ${kvn_scriptgen_dir}/scriptrows${i}.cpp)
endforeach()
set(kvn_scriptgen_game_sources ${kvn_scriptgen_dir}/scripttablegen.cpp)
math(EXPR kvn_last_chunk "${KVN_SCRIPT_GAME_ROW_CHUNKS} - 1")
foreach(i RANGE ${kvn_last_chunk})
  list(APPEND kvn_scriptgen_game_sources ${kvn_scriptgen_dir}/scriptgamerows${i}.cpp)
endforeach()
set(kvn_scriptgen_headers
  ${kvn_scriptgen_dir}/scriptnativesgen.h
  ${kvn_scriptgen_dir}/scriptadaptersgen.h
  ${kvn_scriptgen_dir}/scriptgamenativesgen.h
  ${kvn_scriptgen_dir}/scriptgameadaptersgen.h
  ${kvn_scriptgen_dir}/scriptimports.h
  ${kvn_scriptgen_dir}/scriptmsgids.h)
set(kvn_scriptgen_src ${CMAKE_SOURCE_DIR}/engine/script)
set(kvn_scriptgen_game_classes ${CMAKE_SOURCE_DIR}/game/natives/nativeclasses.txt)
add_custom_command(
  OUTPUT ${kvn_scriptgen_sources} ${kvn_scriptgen_game_sources} ${kvn_scriptgen_headers}
  COMMAND ${kvn_scriptgen_python} ${kvn_scriptgen_src}/scriptgen.py
          --game ${kvn_scriptgen_game_classes} ${KVN_SCRIPT_GAME_ROW_CHUNKS} ${kvn_scriptgen_src}/scriptinterfaces.tsv
          ${kvn_scriptgen_src}/scriptmessages.tsv ${kvn_scriptgen_dir} ${KVN_SCRIPT_ROW_CHUNKS}
          ${kvn_scriptgen_src}/scriptlayouts.tsv
  DEPENDS ${kvn_scriptgen_src}/scriptgen.py ${kvn_scriptgen_src}/scriptinterfaces.tsv ${kvn_scriptgen_game_classes}
          ${kvn_scriptgen_src}/scriptmessages.tsv ${kvn_scriptgen_src}/scriptlayouts.tsv
  COMMENT "Making the native interface table and the script message tables"
  VERBATIM)
add_custom_target(kvn_scriptgen DEPENDS ${kvn_scriptgen_sources} ${kvn_scriptgen_game_sources} ${kvn_scriptgen_headers})
target_sources(kvn_script PRIVATE ${kvn_scriptgen_sources})
target_sources(kvn_game_natives PRIVATE ${kvn_scriptgen_game_sources})
add_dependencies(kvn_script kvn_scriptgen)
# Script code outside this folder (the library and the missions) includes the made headers
# through the authoring kit: every module waits for them.
get_property(kvn_scriptgen_users GLOBAL PROPERTY KVN_MODULES)
foreach(m IN LISTS kvn_scriptgen_users)
  add_dependencies(${m} kvn_scriptgen)
endforeach()
