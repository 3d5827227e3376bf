#!/usr/bin/env bash
# Sets up the machine if needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, with the libFuzzer targets) and runs every test under a
# virtual X server with Mesa's software Vulkan: bash tools/test.sh [ctest arguments...]
# Up to 16 suites of one folder share one test process here (KVN_TEST_BATCH): a start of the
# sanitized test binary costs more than most suites take.
set -euo pipefail
# With KVN_STEP_LOG set, each step appends "<step> <wall s> <user s> <sys s>" to that file
# (tools/ci-cost.sh reads it).
step() {
  local name=$1; shift
  if [ -z "${KVN_STEP_LOG:-}" ]; then "$@"; return; fi
  local TIMEFORMAT="$name %R %U %S"
  { time "$@" 2>&3; } 3>&2 2>>"$KVN_STEP_LOG"
}
root=$(cd "$(dirname "$0")/.." && pwd)
# Compiler cache entries are shared between checkouts in different folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
step bootstrap bash "$root/tools/bootstrap.sh"
build="$root/build/test"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ step configure cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKVN_SANITIZE=ON -DKVN_FUZZ=ON -DKVN_TESTS=ON -DKVN_TEST_BATCH=16
fi
step build cmake --build "$build"
jobs=$(nproc)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# -noreset: the server must not reset whenever its last client leaves; a test connecting
# during such a reset finds no display ("x11 not available").
step tests xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@"
