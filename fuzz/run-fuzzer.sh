#!/usr/bin/env bash
# run-fuzzer.sh <fuzzer> <seconds> <work corpus dir> [seed corpus dir]
# Runs one libFuzzer target for the given time on a working corpus grown from the seeds.
set -eu
fuzzer=$1 seconds=$2 corpus=$3 seeds=${4:-}
mkdir -p "$corpus"
dirs=("$corpus")
[ -n "$seeds" ] && [ -d "$seeds" ] && dirs+=("$seeds")
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}"
