#!/usr/bin/env bash
# Sets up the machine if needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, with the libFuzzer targets) and runs every test under a
# virtual X server with Mesa's software Vulkan: bash tools/test.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Compiler cache entries are shared between checkouts in different folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
bash "$root/tools/bootstrap.sh"
build="$root/build/test"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKVN_SANITIZE=ON -DKVN_FUZZ=ON -DKVN_TESTS=ON
fi
cmake --build "$build"
jobs=$(nproc)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@"
