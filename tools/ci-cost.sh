#!/usr/bin/env bash
# What one CI run costs: clones the current commit into a temporary folder, runs .ci/run there
# pinned to two cores with the compiler cache disabled (the bootstrap's dependency cache stays
# warm), and prints the minutes spent in each step, the ten slowest tests, and the tests' minutes
# by label (gpu, missions, fuzz and the rest; a test's minutes are its own wall time, so the
# labels' sum is more than the step's when tests run side by side).
#   bash tools/ci-cost.sh [cores for taskset, default 0,1]
# The clone is removed afterwards; the run's log and CTest's log stay in build/ci-cost/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0,1}
commit=$(git -C "$root" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/kvn-ci-cost.XXXXXX")
git clone -q --no-checkout "$root" "$work/src"
git -C "$work/src" checkout -q --detach "$commit"
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] \
  || echo "ci-cost: the work tree has uncommitted changes; measuring commit $commit without them"

export KVN_STEP_LOG="$work/steps" CCACHE_DISABLE=1
unset CMAKE_BUILD_PARALLEL_LEVEL
echo "ci-cost: running .ci/run of $commit on cores $cores (log: $work/log)"
TIMEFORMAT="total %R %U %S"
rc=0
{ time taskset -c "$cores" bash "$work/src/.ci/run" >"$work/log" 2>&1; } 2>>"$work/steps" || rc=$?

printf '\n%-10s %9s %9s\n' step "wall min" "cpu min"
awk '{ printf "%-10s %9.2f %9.2f\n", $1, $2 / 60, ($3 + $4) / 60 }' "$work/steps"
echo
echo "ten slowest tests (seconds):"
# (sort reads all before head stops early; under pipefail that early stop must not fail the script)
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$work/log" \
  | sort -rn | awk 'NR <= 10 { printf "%8.2f  %s\n", $1, $2 }'
grep -E '^[0-9]+% tests passed' "$work/log" || true
# The seconds of the tests by label: gpu, missions and fuzz (a test counts under the first of
# these its labels hold), and the rest.
# (the listing writes a LastTest.log of its own: the run's is kept first)
cp "$work/src/build/test/Testing/Temporary/LastTest.log" "$work/LastTest.log" 2>/dev/null || true
ctest --test-dir "$work/src/build/test" --show-only=json-v1 >"$work/tests.json" 2>/dev/null || true
python3 - "$work/log" "$work/tests.json" <<'EOF' || true
import json, re, sys
times = {}
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = re.match(r"^ *\d+/\d+ Test +#\d+: (\S+) .*? ([0-9.]+) sec$", line.rstrip("\n"))
    if m:
        times[m.group(1)] = float(m.group(2))
labels = {}
try:
    for test in json.load(open(sys.argv[2]))["tests"]:
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels[test["name"]] = prop["value"]
except (OSError, ValueError, KeyError):
    pass
groups = ("gpu", "missions", "fuzz", "rest")
rows = {g: [] for g in groups}
for name, sec in times.items():
    held = labels.get(name, [])
    rows[next((g for g in groups[:-1] if g in held), "rest")].append((sec, name))
print()
print(f"{'label':<10} {'tests':>6} {'test min':>9} {'slowest s':>10}  slowest test")
for g in groups:
    r = sorted(rows[g], reverse=True)
    total = sum(s for s, _ in r)
    top = r[0] if r else (0.0, "-")
    print(f"{g:<10} {len(r):>6} {total / 60:>9.2f} {top[0]:>10.2f}  {top[1]}")
over = sorted((s, n) for g in groups for s, n in rows[g] if s > 120)
print(f"tests above 120 s: {len(over)}" + "".join(f"\n{s:8.2f}  {n}" for s, n in reversed(over)))
EOF
mkdir -p "$root/build/ci-cost"
cp "$work/log" "$work/steps" "$root/build/ci-cost/"
cp "$work/LastTest.log" "$root/build/ci-cost/" 2>/dev/null || true
rm -rf "$work"
if [ "$rc" -ne 0 ]; then
  echo "ci-cost: the run failed ($rc); see build/ci-cost/log"
  exit "$rc"
fi
