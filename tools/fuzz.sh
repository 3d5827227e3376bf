#!/usr/bin/env bash
# Runs every libFuzzer target of the sanitizer build for a while each:
#   bash tools/fuzz.sh [seconds per target, default 60] [build dir, default build/test]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build/test}
shopt -s nullglob
targets=("$build"/fuzz/kvn_fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets in $build/fuzz (configure with -DKVN_FUZZ=ON and build)" >&2
  exit 1
fi
status=0
mkdir -p "$build/fuzz/artifacts"
cd "$build/fuzz/artifacts"   # crash reproducers land here
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=${target##*/kvn_fuzz_}
  echo "== $name: $seconds s"
  if ! ASAN_OPTIONS=detect_leaks=1 SDL_AUDIO_DRIVER=dummy bash "$root/fuzz/run-fuzzer.sh" "$target" "$seconds" \
      "$build/fuzz/corpus-$name" "$root/fuzz/corpus/$name"; then
    echo "== $name: FAILED" >&2
    status=1
  fi
done
exit $status
