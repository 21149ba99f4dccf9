#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer on the modules they reach, and runs each within a share of a
# fixed time: half for the database target (its reading and lint, and its quick scan on a
# simulated machine), from a seed corpus made of the sample database; the other half split
# among the targets of the other files that come from outside (the update list, a partial
# update, the update's signature files, Quarantine.info, RegBase.rgk, the INI startup lines, the
# Task Scheduler's task files, the undo journal's entry files,
# the language files applied to the windows of a simulated start, the report snapshot that
# report --diff reads), each from its seeds under
# fuzz/corpus/. Fails on a crash, a sanitizer report, a time-out or memory running out.
# Usage: scripts/run-fuzz.sh [seconds in all, default 90]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-90}
build="$here/build/fuzz"
targets=(update_list partial_update minisign quarantine_list startup_base ini_lines task_file journal language snapshot)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSENTREL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j 2 --target database_fuzzer "${targets[@]/%/_fuzzer}"

# Seeds: the sample source as text and as bzip2 data, both before scrambling (first byte
# odd), and the text once more to be scanned on the simulated machine (bit 1 set).
corpus="$build/corpus/database"
mkdir -p "$corpus"
{ printf '\x01'; cat "$here/data/sample-signatures.txt"; } >"$corpus/sample-text"
{ printf '\x01'; bzip2 -9 <"$here/data/sample-signatures.txt"; } >"$corpus/sample-bzip2"
{ printf '\x03'; cat "$here/data/sample-signatures.txt"; } >"$corpus/sample-scan"
# And scanned with NULs in a folder line: the system ends a path there, so the line would
# name the folder it stands in (a walk that once never ended).
{ printf '\x03'; sed '/^_end/d; /DataFolder/d' "$here/data/sample-signatures.txt"
  printf '[Sample.DataFolder]:\0\0Cache\\\\\r\n_end\r\n'; } >"$corpus/sample-scan-nul"

# The simulated machines' folders go to memory where it can: several targets write files
# for each input, and a disk that flushes them would run a few inputs a second.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Runs one target on a copy of its seeds, so what the run adds stays in the build folder.
run() {
  local name=$1 time=$2 seeds=$3 work="$build/corpus/$1"
  mkdir -p "$work"
  [ -z "$seeds" ] || cp -n "$seeds"/* "$work"/
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/${name}_fuzzer" -max_total_time="$time" -max_len=65536 -rss_limit_mb=2048 -timeout=60 \
    -print_final_stats=1 "$work")
  echo "fuzz: ${name}_fuzzer ran ${time}s without a finding"
}

half=$((seconds / 2))
share=$(((seconds - half) / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1
run database "$half" ""
for target in "${targets[@]}"; do run "$target" "$share" "$here/fuzz/corpus/$target"; done
