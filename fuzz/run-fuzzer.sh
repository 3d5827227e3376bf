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
# KVN_FUZZ_ENTROPIC=0 (the CTest smoke runs): libFuzzer's entropic schedule keeps a count per
# feature and input, updated after every run; on a target with many features that bookkeeping
# took half of the seeds' time. A short run gets more inputs through without it.
[ -n "${KVN_FUZZ_ENTROPIC:-}" ] && limits+=(-entropic="$KVN_FUZZ_ENTROPIC")
# libFuzzer ends on -max_total_time only once more whole seconds than asked have passed (a limit
# of 1 runs for 2 s). A timer writes the stop file when the time is up instead; libFuzzer reads
# that file between inputs after the seeds, so the seeds still all run and the run then ends
# cleanly (final stats, the leak check at exit). -max_total_time stays as a backstop.
stop="$corpus.stop"
rm -f "$stop"
timer_sleep=""
( trap 'kill "$timer_sleep" 2>/dev/null; exit 0' TERM
  sleep "$seconds" & timer_sleep=$!
  wait "$timer_sleep" && echo stop >"$stop" ) &
timer=$!
rc=0
# -print_funcs=0: libFuzzer names each function a new input first reaches ("NEW_FUNC"), which
# starts a symbolizer on the whole fuzz executable (about a second per run); crash reports are
# symbolized as before.
"$fuzzer" "${limits[@]}" -stop_file="$stop" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -print_funcs=0 \
  "${dirs[@]}" || rc=$?
kill "$timer" 2>/dev/null || true
wait "$timer" 2>/dev/null || true
rm -f "$stop"
exit "$rc"
