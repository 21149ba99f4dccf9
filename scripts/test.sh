#!/usr/bin/env bash
# Sets up the machine, builds every build and runs every test: the native unit and
# contract tests, the same under the sanitizers, and the Windows build's tests under
# Wine (in a prefix inside build/), and a short fuzz run of the database reader and scan
# and of the other files that come from outside.
# First it checks that every include of src/ keeps to the module graph.
# The 32-bit Windows build is compiled, not run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
echo "== includes: every module includes only the modules it depends on"
"$here/scripts/check-includes.sh"
"$here/scripts/build.sh" native asan win64 win32

echo "== tests: native"
ctest --test-dir "$here/build/native" --output-on-failure
echo "== tests: native under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$here/build/asan" --output-on-failure
echo "== tests: Windows build under Wine"
ctest --test-dir "$here/build/win64" --output-on-failure
echo "== fuzzing: the database reader and its scan, and the other files from outside, for a fixed time"
"$here/scripts/run-fuzz.sh" 80
echo "== all tests passed"
