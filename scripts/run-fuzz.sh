#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer on the modules they reach, and runs each for a fixed time
# from a seed corpus made of the sample database: its reading and lint, and its quick scan
# on a simulated machine (name patterns, name ranges, wildcards, flagged folders); the
# undo journal's entry files from the seeds in fuzz/corpus/journal; and the language files
# applied to the windows of a simulated start. Fails on a crash, a sanitizer report or a
# time-out.
# Usage: scripts/run-fuzz.sh [seconds per target, default 45]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-45}
build="$here/build/fuzz"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSENTREL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j 2 --target database_fuzzer journal_fuzzer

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

# The undo journal's entry files, from the seeds in fuzz/corpus/journal (copied, so that what
# the fuzzer adds stays in the build folder).
journal_corpus="$build/corpus/journal"
mkdir -p "$journal_corpus"
cp "$here/fuzz/corpus/journal/"* "$journal_corpus/"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/journal_fuzzer" -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 -timeout=60 \
  -print_final_stats=1 "$journal_corpus"
echo "fuzz: journal_fuzzer ran ${seconds}s without a finding"
# Language files, seeded from fuzz/corpus/language (the German source as text and as
# the packed file, one that ends early, one without "begin():", a line too long for the
# reader and a last line without its line end).
cmake --build "$build" -j 2 --target language_fuzzer
language_corpus="$build/corpus/language"
mkdir -p "$language_corpus"
cp -n "$here/fuzz/corpus/language"/* "$language_corpus"/
(cd "$build" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/language_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=60 \
  -print_final_stats=1 "$language_corpus")
echo "fuzz: language_fuzzer ran ${seconds}s without a finding"
