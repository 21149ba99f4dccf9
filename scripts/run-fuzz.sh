#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer on the modules they reach, and runs each for a fixed time
# from a seed corpus made of the sample database: its reading and lint, and its quick scan
# on a simulated machine (name patterns, name ranges, wildcards, flagged folders); and the
# report snapshot reader from the seeds in fuzz/corpus/snapshot. Fails on a crash, a
# sanitizer report or a time-out.
# Usage: scripts/run-fuzz.sh [seconds per target, default 45]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-45}
build="$here/build/fuzz"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSENTREL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j 2 --target database_fuzzer snapshot_fuzzer

# Seeds: the sample source as text and as bzip2 data, both before scrambling (first byte
# odd), and the text once more to be scanned on the simulated machine (bit 1 set).
corpus="$build/corpus/database"
mkdir -p "$corpus"
{ printf '\x01'; cat "$here/data/sample-signatures.txt"; } >"$corpus/sample-text"
{ printf '\x01'; bzip2 -9 <"$here/data/sample-signatures.txt"; } >"$corpus/sample-bzip2"
{ printf '\x03'; cat "$here/data/sample-signatures.txt"; } >"$corpus/sample-scan"

cd "$build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/database_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=60 \
  -print_final_stats=1 "$corpus"
echo "fuzz: database_fuzzer ran ${seconds}s without a finding"

# The snapshot reader that report --diff runs on a file the user names; its seeds are kept
# in the repository, copied so the fuzzer's finds stay in the build folder.
snapshots="$build/corpus/snapshot"
mkdir -p "$snapshots"
cp "$here"/fuzz/corpus/snapshot/* "$snapshots/"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/snapshot_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=60 \
  -print_final_stats=1 "$snapshots"
echo "fuzz: snapshot_fuzzer ran ${seconds}s without a finding"
