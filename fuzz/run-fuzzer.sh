#!/usr/bin/env bash
# run-fuzzer.sh <fuzzer> <seconds> <work corpus dir> [seed corpus dir]
# Runs one libFuzzer target for the given time on a working corpus grown from the seeds. With
# KVN_FUZZ_RUNS set, the run also ends after that many inputs (seeds included), so a fast target's
# smoke run costs a fraction of its time limit.
set -eu
fuzzer=$1 seconds=$2 corpus=$3 seeds=${4:-}
mkdir -p "$corpus"
# System libraries' process-lifetime allocations (SDL's D-Bus connection, drivers) are not leaks of
# ours: the tests' suppression list applies here too.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/support/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
dirs=("$corpus")
[ -n "$seeds" ] && [ -d "$seeds" ] && dirs+=("$seeds")
limits=(-max_total_time="$seconds")
[ -n "${KVN_FUZZ_RUNS:-}" ] && limits+=(-runs="$KVN_FUZZ_RUNS")
# -print_funcs=0: libFuzzer names each function a new input first reaches ("NEW_FUNC"), which
# starts a symbolizer on the whole fuzz executable (about a second per run); crash reports are
# symbolized as before.
exec "$fuzzer" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -print_funcs=0 "${dirs[@]}"
