#!/usr/bin/env bash
# Sets up the machine if needed, builds the optimised program and runs it with the given
# arguments: bash tools/run.sh [kelvane arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Compiler cache entries are shared between checkouts in different folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
bash "$root/tools/bootstrap.sh" >&2
build="$root/build/run"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVN_TESTS=OFF >&2
fi
cmake --build "$build" --target kelvane >&2
exec "$build/kelvane" "$@"
