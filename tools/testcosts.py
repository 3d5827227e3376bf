#!/usr/bin/env python3
"""Writes tests/testcosts.txt from a whole test run's CTest log.

    python3 tools/testcosts.py build/test/Testing/Temporary/LastTest.log > tests/testcosts.txt

Each line is "<Suite> <seconds>": the time GoogleTest gives for the suite's tests in one process
("[----------] N tests from Suite (M ms total)"), or "<Suite>.<Test> <seconds>" for a CTest test
that runs one test in its own process (CTest's time for it). Lines under two seconds are left
out: the order of the short tests matters little.
The test listing gives each CTest test the sum of its suites' seconds as its COST, and CTest
starts the costly ones first on a build folder without times of its own.
"""
import re
import sys

SUITE_TOTAL = re.compile(r"^\[-{10}\] \d+ tests? from (\S+) \((\d+) ms total\)$")
TEST_HEAD = re.compile(r"^\d+/\d+ Test: (\S+)$")
TEST_TIME = re.compile(r"^Test time = +([0-9.]+) sec$")


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: testcosts.py <LastTest.log>\n")
        return 2
    costs = {}
    name = None
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        for raw in log:
            line = raw.rstrip("\n")
            head = TEST_HEAD.match(line)
            if head:
                name = head.group(1)
                continue
            total = SUITE_TOTAL.match(line)
            # A CTest test of whole suites (one or a batch) has a name ending in ".*".
            if total and name is not None and name.endswith(".*"):
                costs[total.group(1)] = costs.get(total.group(1), 0) + int(total.group(2)) / 1000
                continue
            time = TEST_TIME.match(line)
            if time and name is not None:
                # (the fuzz targets' CTest tests are not the test executable's)
                if not name.endswith(".*") and not name.startswith("fuzz."):
                    costs[name] = float(time.group(1))
                name = None
    print("# Seconds each suite's tests took in one whole run (tools/testcosts.py); the test")
    print("# listing sets each CTest test's COST from them.")
    for key in sorted(costs):
        if costs[key] >= 2:
            print(f"{key} {round(costs[key])}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
