# One OBJECT library per layout folder, linked directly into every executable.
set_property(GLOBAL PROPERTY KVN_MODULES "")
set_property(GLOBAL PROPERTY KVN_TEST_SOURCES "")

# Unity builds: the sources of each folder (and the test files) compile in batches of up to
# KVN_UNITY_BATCH files, one translation unit per batch, so the common headers are parsed once
# per batch. Batches form by themselves from the globbed files: a file joins the first open batch
# none of whose files defines a top-level name it defines too (file-local helpers, registration
# flags and types often share names across files), and files with using-directives at file scope
# share a batch only with files of the same directives or none. A file that still cannot share a
# translation unit (a macro it leaves defined, a using-directive that makes a neighbour's names
# ambiguous, a header whose names clash with a neighbour's header) is listed in KVN_UNITY_SKIP by
# its path from the source root and compiles alone.
option(KVN_UNITY "Compile each folder's sources in batches (unity build)" ON)
set(KVN_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
# The test files' batches are larger: a test file's own code is small beside what it takes in
# (GoogleTest's and the engine's inline code, emitted and instrumented once per translation unit):
# with GoogleTest precompiled, one batch of 32 compiles in about three quarters of the time of
# two of 16.
set(KVN_TEST_UNITY_BATCH 32 CACHE STRING "Test files per unity batch")
set(KVN_UNITY_SKIP
  # Its own LogCapture meets the host tests' one that a neighbour takes in by a using-declaration.
  host/mods/lua/tests/luaevents_test.cpp
  # Its file-local Put(stream, ...) hides the Put<T> of the mesh test support header from the
  # files of its batch that call that one.
  engine/render/tests/bonedot3oracle_test.cpp
  # Its records must follow its classes' in the module's section (a save names a record by its
  # place there); in a batch with the first class file they would come before the others'.
  scripts/missions/hideout/hideoutmodule.cpp
  scripts/missions/m01/m01module.cpp
  scripts/missions/m02/m02module.cpp
  scripts/missions/m05/m05module.cpp
  scripts/missions/m03/m03module.cpp
  scripts/missions/m04/m04module.cpp
  scripts/missions/m06/m06module.cpp
  scripts/missions/m08/m08module.cpp
  scripts/missions/m09/m09module.cpp
  scripts/missions/m12/m12module.cpp
  scripts/missions/m11/m11module.cpp
  scripts/missions/m13/m13module.cpp
  scripts/missions/m10/m10module.cpp
  )

# The names a source file defines at file scope (lines starting in column 0, as our style
# writes them), for keeping files with the same names out of one batch.
function(kvn_unity_names path out)
  file(STRINGS "${path}" lines REGEX "^[A-Za-z#]")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(namespace|template|extern|TEST|TYPED_TEST|INSTANTIATE|BENCHMARK|#include|#if|#endif|#else|#pragma)")
      continue()
    elseif(line MATCHES "^using[ \t]+namespace[ \t]+([A-Za-z_][A-Za-z0-9_:]*)")
      # A using-directive: files share a batch only with files of the same directives (or none).
      list(APPEND names "using namespace ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^using[ \t]+(([A-Za-z_][A-Za-z0-9_]*::)+([A-Za-z_][A-Za-z0-9_]*))[ \t]*;")
      # A using-declaration brings in its last name; the same declaration may stand in several
      # files of one batch (entered as "<name>@<what it names>", see kvn_unity_plan).
      list(APPEND names "${CMAKE_MATCH_3}@${CMAKE_MATCH_1}")
    elseif(line MATCHES "^#define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(struct|class|union|enum class|enum struct|enum|using)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^KVN_GEOM_CLASS_DEFINE[ \t]*\\([ \t]*([^, \t]+)")
      # A class registration defines the static members of the class it names: it clashes only
      # with a registration of the same class (taken as the macro's name, no two files that
      # register a class could share a batch).
      list(APPEND names "KVN_GEOM_CLASS_DEFINE ${CMAKE_MATCH_1}")
    elseif(line MATCHES "(^|[^A-Za-z0-9_:])([A-Za-z_][A-Za-z0-9_]*)[ \t]*[(=[{;]")
      list(APPEND names "${CMAKE_MATCH_2}")
      # The further names of a declaration of several ("constexpr int a = 1, b = 2;").
      if(line MATCHES "^(static |inline )*(constexpr|const) [^(]*=[^(]*,")
        string(REGEX MATCHALL ",[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*=" more "${line}")
        foreach(m IN LISTS more)
          string(REGEX REPLACE "^,[ \t]*([A-Za-z_][A-Za-z0-9_]*).*" "\\1" m "${m}")
          list(APPEND names "${m}")
        endforeach()
      endif()
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Plans unity batches of up to `limit` of the C++ files `ARGN` (see above): sets `out` to one
# entry "<batch number>=<path>" a batched file; the files that compile alone are left out.
function(kvn_unity_plan out limit)
  set(open "")
  set(count 0)
  set(plan "")
  foreach(src IN LISTS ARGN)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST KVN_UNITY_SKIP OR (KVN_SANITIZE AND rel IN_LIST KVN_SANITIZE_OPTIMISED_FILES))
      continue()
    endif()
    kvn_unity_names(${src} names)
    set(dirs ${names})
    list(FILTER dirs INCLUDE REGEX "^using namespace ")
    list(FILTER names EXCLUDE REGEX "^using namespace ")
    set(uses ${names})
    list(FILTER uses INCLUDE REGEX "@")
    list(FILTER names EXCLUDE REGEX "@")
    list(REMOVE_DUPLICATES dirs)
    list(SORT dirs)
    set(home "")
    foreach(b IN LISTS open)
      set(clash OFF)
      if(dirs AND dirs_${b} AND NOT dirs STREQUAL dirs_${b})
        set(clash ON)
      endif()
      foreach(n IN LISTS names)
        if(clash OR n IN_LIST batch_${b})
          set(clash ON)
          break()
        endif()
      endforeach()
      # A using-declaration clashes with any other use of its name in the batch, but not with
      # the same using-declaration.
      foreach(u IN LISTS uses)
        string(REGEX REPLACE "@.*$" "" n "${u}")
        if(clash OR (n IN_LIST batch_${b} AND NOT u IN_LIST uses_${b}))
          set(clash ON)
          break()
        endif()
      endforeach()
      if(NOT clash)
        set(home ${b})
        break()
      endif()
    endforeach()
    if(home STREQUAL "")
      set(home ${count})
      math(EXPR count "${count} + 1")
      set(batch_${home} "")
      set(uses_${home} "")
      set(dirs_${home} "")
      set(size_${home} 0)
      list(APPEND open ${home})
    endif()
    list(APPEND batch_${home} ${names})
    foreach(u IN LISTS uses)
      string(REGEX REPLACE "@.*$" "" n "${u}")
      list(APPEND batch_${home} ${n})
      list(APPEND uses_${home} ${u})
    endforeach()
    if(dirs)
      set(dirs_${home} "${dirs}")
    endif()
    math(EXPR size_${home} "${size_${home}} + 1")
    if(NOT size_${home} LESS limit)
      list(REMOVE_ITEM open ${home})
    endif()
    list(APPEND plan "${home}=${src}")
  endforeach()
  set(${out} "${plan}" PARENT_SCOPE)
endfunction()

# Puts a target's C++ sources into unity batches (see above), of up to KVN_UNITY_BATCH files or
# the size given after the target.
function(kvn_unity target)
  if(NOT KVN_UNITY)
    return()
  endif()
  set(limit ${KVN_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(limit ${ARGV1})
  endif()
  get_target_property(sources ${target} SOURCES)
  kvn_unity_plan(plan ${limit} ${sources})
  foreach(entry IN LISTS plan)
    string(REGEX MATCH "^([0-9]+)=(.*)$" _ "${entry}")
    set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP b${CMAKE_MATCH_1})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

function(kvn_module_name dir out)
  get_filename_component(leaf ${dir} NAME)
  if(dir MATCHES "^scripts/missions/")
    set(leaf "mission_${leaf}")
  elseif(dir STREQUAL "host/sound")
    # The desktop half of sound shares its leaf name with the engine half.
    set(leaf "host_sound")
  elseif(dir STREQUAL "host/mods/lua")
    set(leaf "modlua")
  elseif(dir STREQUAL "host/mods/api")
    set(leaf "modapi")
  elseif(dir STREQUAL "host/mods/draw")
    set(leaf "moddraw")
  elseif(dir STREQUAL "scripts/library")
    set(leaf "scriptlib")
  elseif(dir MATCHES "^game/")
    set(leaf "game_${leaf}")
  endif()
  set(${out} kvn_${leaf} PARENT_SCOPE)
endfunction()

function(kvn_module dir)
  kvn_module_name(${dir} name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "/host/main\\.cpp$")
  if(sources)
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC kvn_deps)
    target_compile_options(${name} PRIVATE ${KVN_WARNINGS})
    if(KVN_SANITIZE AND NOT dir IN_LIST KVN_SANITIZE_OPTIMISED)
      target_compile_options(${name} PRIVATE -O0)
      # (a file with options of its own stays out of the unity batches)
      foreach(file IN LISTS KVN_SANITIZE_OPTIMISED_FILES)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${file} AND file MATCHES "^${dir}/[^/]+$")
          set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} TARGET_DIRECTORY ${name} PROPERTIES COMPILE_OPTIONS -O1)
        endif()
      endforeach()
    endif()
    kvn_unity(${name})
    set_property(GLOBAL APPEND PROPERTY KVN_MODULES ${name})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/*.cpp)
  set_property(GLOBAL APPEND PROPERTY KVN_TEST_SOURCES ${tests})
endfunction()

# Links every module's objects (and the shared dependencies) into an executable.
function(kvn_link_modules target)
  get_property(modules GLOBAL PROPERTY KVN_MODULES)
  foreach(m IN LISTS modules)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${m}>)
  endforeach()
  target_link_libraries(${target} PRIVATE kvn_deps)
  target_compile_options(${target} PRIVATE ${KVN_WARNINGS})
  # Headers made at build time (the native interface table's) come before any of its sources.
  if(TARGET kvn_scriptgen)
    add_dependencies(${target} kvn_scriptgen)
  endif()
endfunction()
