# cmake -DEXE=<kvn_tests> -DOUT=<list.cmake> -DROOT=<source dir> -DENV=<a=b;c=d> [-DCOSTS=<file>]
#       -P KvnDiscoverTests.cmake
#
# Registers the GoogleTest tests with CTest: one CTest test per test suite, run in one process
# (named "<Suite>.*"; the sanitizers start and check for leaks once per suite), labelled with
# the folder of its source files, plus "gpu" when a file's name says so (a GPU file: its tests
# draw, in their own process or in the program's), plus "missions" for files under
# scripts/missions/.
#
# A test runs in its own process instead (a CTest test named "<Suite>.<Test>") when it must not
# share one with other tests. The rule, checked in the test's source file:
#   - its suite's name ends in "DeathTest" (GoogleTest's own convention), or
#   - its body (from its TEST line to the next TEST line) contains a death or exit assertion
#     (EXPECT_DEATH, ASSERT_DEATH, EXPECT_EXIT, ASSERT_EXIT ...), changes the environment
#     (setenv, unsetenv, putenv and SDL's versions), or says KVN_OWN_PROCESS (write it in a
#     comment in a test that changes other process-wide state and does not restore it), or
#     says KVN_OWN_ENTRY (a comment in a long test that uses nothing its suite's other tests
#     make once per process: on its own it keeps a second core busy beside the rest).
#   A marker above the file's first TEST line applies to every test of that file.
#
# With -DBATCH=N (N > 1), up to N suites of one folder share one CTest test instead, named by
# their suites joined with "+" ("<A>.*+<B>.*"): each process start of the sanitized test binary
# costs about a third of a second, more than most suites take. Suites of GPU files
# share a batch only with each other (their processes also start a Vulkan device, and the leak
# check at exit symbolizes the driver's leftovers before it suppresses them: about a second a
# process); tests in their own process stay alone. With costs (below), a batch also closes before
# its seconds would pass BATCH_SECONDS (default 30), and a suite of that cost or more stands
# alone, so that the long ones start first and the cores stay busy to the end.
#
# A test of a GPU file draws with Mesa's software Vulkan driver, which starts a rasteriser thread
# per core in every process, besides the driver's own queue thread and the program's: with CTest
# running a test per core, drawing processes wait on threads their neighbours keep from running,
# and a run took five times its time alone. Each such test therefore draws with one rasteriser
# thread (LP_NUM_THREADS=1) and takes GPU_PROCESSORS of CTest's slots (default 1): with the one
# thread a drawing process mostly waits on its own queue and the program, and two of them side by
# side on two cores ran the drawn tests in 7.9 minutes where one at a time (two slots each) took
# 13.7, each test's own time about the same. (host/gpu's other files carry the "gpu" label of
# their folder but do not draw.) On a cold shader cache the driver compiles shader
# variants with LLVM, one for each set of draw state and each value of a uniform a shader's
# branch tests (the shaders keep such branches to switches, a few dozen variants in a run of the
# kit level; the cache keeps them for later runs); such a test compiles them without LLVM's
# optimisation passes (GALLIVM_PERF=nopt): half the time cold, the same warm, and the same
# pixels.
#
# Limits: each CTest test (a test in its own process, a suite or a batch) 300 s or three times its
# cost, whichever is more (the costs come from a two-core run).
#
# With -DCOSTS=<file>, each CTest test gets the COST of the seconds its suites took, summed, from
# that file's "<Suite> <whole seconds>" lines ("<Suite>.<Test> <seconds>" for a test in its own
# process; '#' starts a comment; what it does not name costs nothing). CTest starts the tests of higher cost
# first when it has no times of its own from an earlier run in the build folder (a fresh checkout,
# as in CI): the long ones then do not start last and leave the other cores idle at the end.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED BATCH OR BATCH STREQUAL "")
  set(BATCH 0)
endif()
if(NOT DEFINED BATCH_SECONDS OR BATCH_SECONDS STREQUAL "")
  set(BATCH_SECONDS 30)
endif()
if(NOT DEFINED GPU_PROCESSORS OR GPU_PROCESSORS STREQUAL "")
  set(GPU_PROCESSORS 1)
endif()
if(DEFINED COSTS AND NOT COSTS STREQUAL "" AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines REGEX "^[^#]")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ \t]+)[ \t]+([0-9]+)[ \t]*$")
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" cost_id)
      set(cost_${cost_id} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()
execute_process(COMMAND ${EXE} --kvn-list-tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "listing the tests failed (${rc}): ${err}")
endif()

set(kvn_own_process_regex
  "(EXPECT|ASSERT)_(DEBUG_)?(DEATH|EXIT)(_IF_SUPPORTED)?\\(|(^|[^A-Za-z0-9_])(SDL_)?(setenv|unsetenv|putenv)(_unsafe)?\\(|KVN_OWN_PROCESS|KVN_OWN_ENTRY")
set(kvn_test_head_regex
  "\n[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*[A-Za-z0-9_]+[ \t\r\n]*,[ \t\r\n]*[A-Za-z0-9_]+")

# The "<Suite>.<Test>" keys of the tests of one source file that need their own process.
function(kvn_own_process_tests path out)
  set(keys "")
  if(EXISTS "${path}")
    file(READ "${path}" text)
    if(text MATCHES "${kvn_own_process_regex}")
      string(REGEX MATCHALL "${kvn_test_head_regex}|${kvn_own_process_regex}" tokens "\n${text}")
      set(current "*")
      foreach(token IN LISTS tokens)
        if(token MATCHES "^\n[ \t]*[A-Z_]+\\([ \t\r\n]*([A-Za-z0-9_]+)[ \t\r\n]*,[ \t\r\n]*([A-Za-z0-9_]+)$")
          set(current "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
        else()
          list(APPEND keys "${current}")
        endif()
      endforeach()
      list(REMOVE_DUPLICATES keys)
    endif()
  endif()
  set(${out} "${keys}" PARENT_SCOPE)
endfunction()

set(suites "")
set(suite_dirs "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^\t]+)\t([^\t]+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(file "${CMAKE_MATCH_2}")
  if(IS_ABSOLUTE "${file}")
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
  else()
    # A compiler cache with a base directory makes source paths relative to the build folder.
    string(REGEX REPLACE "^(\\.\\.?/)+" "" rel "${file}")
  endif()
  get_filename_component(dir "${rel}" DIRECTORY)
  string(REGEX REPLACE "/tests$" "" dir "${dir}")
  if(dir STREQUAL "" OR dir STREQUAL "tests")
    set(dir "harness")
  endif()
  get_filename_component(label "${dir}" NAME)
  get_filename_component(base "${rel}" NAME)
  set(drawn OFF)
  if(base MATCHES "gpu")
    set(label "${label};gpu")
    set(drawn ON)
  endif()
  if(rel MATCHES "^scripts/missions/")
    set(label "${label};missions")
  endif()
  list(REMOVE_DUPLICATES label)

  # "Inst/Suite.Test/3" and "Suite/0.Test" (parameterised and typed tests) have the source key
  # "Suite.Test".
  string(FIND "${name}" "." dot)
  string(SUBSTRING "${name}" 0 ${dot} suite)
  math(EXPR after "${dot} + 1")
  string(SUBSTRING "${name}" ${after} -1 test)
  string(REGEX REPLACE "/[0-9]+$" "" key_suite "${suite}")
  string(REGEX REPLACE "^.*/" "" key_suite "${key_suite}")
  string(REGEX REPLACE "/.*$" "" key_test "${test}")
  string(MAKE_C_IDENTIFIER "${rel}" file_id)
  if(NOT DEFINED own_${file_id})
    kvn_own_process_tests("${ROOT}/${rel}" own_${file_id})
  endif()
  set(own OFF)
  if(key_suite MATCHES "DeathTest$" OR "*" IN_LIST own_${file_id} OR "${key_suite}.${key_test}" IN_LIST own_${file_id})
    set(own ON)
  endif()

  string(MAKE_C_IDENTIFIER "${suite}" suite_id)
  if(NOT DEFINED suite_${suite_id})
    set(suite_${suite_id} "${suite}")
    set(suite_${suite_id}_labels "")
    set(suite_${suite_id}_shared 0)
    set(suite_${suite_id}_own "")
    set(suite_${suite_id}_dir "${dir}")
    set(suite_${suite_id}_drawn OFF)
    list(APPEND suites ${suite_id})
    list(APPEND suite_dirs "${dir}")
  endif()
  if(own)
    list(APPEND suite_${suite_id}_own "${name}")
    set(own_${suite_id}_${test}_labels "${label}")
    set(own_${suite_id}_${test}_drawn ${drawn})
  else()
    math(EXPR suite_${suite_id}_shared "${suite_${suite_id}_shared} + 1")
    list(APPEND suite_${suite_id}_labels ${label})
    if(drawn)
      set(suite_${suite_id}_drawn ON)
    endif()
  endif()
endforeach()

set(env_escaped "${ENV}")
set(script "")

# Adds the COSTS file's seconds for `key` (a suite, or "<Suite>.<Test>") to the variable `var`.
macro(kvn_add_cost var key)
  string(MAKE_C_IDENTIFIER "${key}" cost_key)
  if(DEFINED cost_${cost_key})
    math(EXPR ${var} "${${var}} + ${cost_${cost_key}}")
  endif()
endmacro()

# Appends one CTest test running the given filter in one process: its limit grows with its cost,
# and a GPU-labelled one takes its share of the cores.
macro(kvn_add_ctest name filter labels timeout cost drawn)
  set(kvn_timeout ${timeout})
  math(EXPR kvn_cost_limit "3 * ${cost}")
  if(kvn_cost_limit GREATER kvn_timeout)
    set(kvn_timeout ${kvn_cost_limit})
  endif()
  set(kvn_env "${env_escaped}")
  set(kvn_share "")
  if(${drawn})
    string(APPEND kvn_env ";LP_NUM_THREADS=1;GALLIVM_PERF=nopt")
    set(kvn_share " PROCESSORS ${GPU_PROCESSORS}")
  endif()
  # The window tests that move the X pointer (xdotool) and those whose captures read hover focus
  # share the one pointer of the test display: they never run at the same time.
  if("${filter}" MATCHES "(KeyboardWindow|LauncherWindow)\\.")
    string(APPEND kvn_share " RESOURCE_LOCK xpointer")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] \"${EXE}\" [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS \"${labels}\" TIMEOUT ${kvn_timeout} COST ${cost}${kvn_share} ENVIRONMENT \"${kvn_env}\")\n")
endmacro()

# The open batch of one folder: its names, positive filters, exclusions and labels.
set(batch_dir "")
set(batch_names "")
set(batch_filters "")
set(batch_own "")
set(batch_labels "")
set(batch_cost 0)
set(batch_drawn OFF)
macro(kvn_flush_batch)
  list(LENGTH batch_names batch_count)
  if(batch_count GREATER 0)
    list(JOIN batch_names "+" batch_name)
    list(JOIN batch_filters ":" batch_filter)
    if(batch_own)
      list(JOIN batch_own ":" batch_own_names)
      string(APPEND batch_filter "-${batch_own_names}")
    endif()
    list(REMOVE_DUPLICATES batch_labels)
    kvn_add_ctest("${batch_name}" "${batch_filter}" "${batch_labels}" 300 ${batch_cost} ${batch_drawn})
  endif()
  set(batch_cost 0)
  set(batch_drawn OFF)
  set(batch_names "")
  set(batch_filters "")
  set(batch_own "")
  set(batch_labels "")
endmacro()

# A batch takes suites of one folder only, and suites of files labelled "gpu" only with each
# other (so that -L gpu still selects just those): the folders in the order they first appear,
# each folder's other suites, then its GPU suites, in listing order.
set(ordered "")
if(BATCH GREATER 1)
  list(REMOVE_DUPLICATES suite_dirs)
  foreach(dir IN LISTS suite_dirs)
    foreach(gpu IN ITEMS OFF ON)
      foreach(suite_id IN LISTS suites)
        if(suite_${suite_id}_dir STREQUAL dir AND suite_${suite_id}_drawn STREQUAL gpu)
          list(APPEND ordered ${suite_id})
        endif()
      endforeach()
    endforeach()
  endforeach()
else()
  set(ordered ${suites})
endif()

foreach(suite_id IN LISTS ordered)
  set(suite "${suite_${suite_id}}")
  if(suite_${suite_id}_shared GREATER 0)
    list(REMOVE_DUPLICATES suite_${suite_id}_labels)
    if(BATCH GREATER 1)
      set(key "${suite_${suite_id}_dir}")
      if(suite_${suite_id}_drawn)
        string(APPEND key " gpu")
      endif()
      set(suite_cost 0)
      kvn_add_cost(suite_cost "${suite}")
      math(EXPR batch_after "${batch_cost} + ${suite_cost}")
      list(LENGTH batch_names batch_count)
      if(NOT batch_dir STREQUAL key OR batch_count GREATER_EQUAL BATCH OR
         (batch_count GREATER 0 AND batch_after GREATER BATCH_SECONDS) OR suite_cost GREATER_EQUAL BATCH_SECONDS)
        kvn_flush_batch()
        set(batch_dir "${key}")
      endif()
      list(APPEND batch_names "${suite}.*")
      list(APPEND batch_filters "${suite}.*")
      list(APPEND batch_own ${suite_${suite_id}_own})
      list(APPEND batch_labels ${suite_${suite_id}_labels})
      kvn_add_cost(batch_cost "${suite}")
      set(batch_drawn ${suite_${suite_id}_drawn})
    else()
      set(filter "${suite}.*")
      if(suite_${suite_id}_own)
        list(JOIN suite_${suite_id}_own ":" own_names)
        string(APPEND filter "-${own_names}")
      endif()
      set(suite_cost 0)
      kvn_add_cost(suite_cost "${suite}")
      kvn_add_ctest("${suite}.*" "${filter}" "${suite_${suite_id}_labels}" 300 ${suite_cost} ${suite_${suite_id}_drawn})
    endif()
  endif()
  foreach(name IN LISTS suite_${suite_id}_own)
    string(LENGTH "${suite}." skip)
    string(SUBSTRING "${name}" ${skip} -1 test)
    set(own_cost 0)
    kvn_add_cost(own_cost "${name}")
    kvn_add_ctest("${name}" "${name}" "${own_${suite_id}_${test}_labels}" 300 ${own_cost} ${own_${suite_id}_${test}_drawn})
  endforeach()
endforeach()
kvn_flush_batch()
file(WRITE "${OUT}.new" "${script}")
file(COPY_FILE "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
