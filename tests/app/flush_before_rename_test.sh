#!/usr/bin/env bash
# sentrel-db flushes every file it writes before it renames it into place, so a power cut cannot
# leave an empty files.dat behind a completed rename: under strace, each rename of the tool comes
# after an fsync. Exit 77 (skipped) where strace is missing or may not trace.
# Usage: flush_before_rename_test.sh <sentrel-db> <signature source> <scratch folder>
set -u
tool=$1 source=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace is missing or may not trace here"
  exit 77
fi
# The leak checker of a sanitizer build cannot run under ptrace; the other tests of that build check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

traced() {
  local name=$1; shift
  strace -f -qq -o "$work/$name.trace" -e trace=fsync,fdatasync,rename,renameat,renameat2 "$tool" "$@" \
    >/dev/null 2>"$work/$name.err" || { fail "sentrel-db $* failed: $(cat "$work/$name.err")"; return; }
  grep -q 'rename' "$work/$name.trace" || { fail "sentrel-db $* renamed nothing"; return; }
  awk '/fsync|fdatasync/ { synced = 1 } /rename/ { if (!synced) unsynced = 1; synced = 0 } END { exit unsynced }' \
    "$work/$name.trace" || fail "sentrel-db $* renamed a file it had not flushed: $(cat "$work/$name.trace")"
}

traced pack pack "$source" "$work/files.dat"
traced encode encode "$source" "$work/encoded.bin"
traced unpack unpack "$work/files.dat" "$work/unpacked.txt"
printf 'stored bytes' >"$work/stored.bin"
traced unquarantine unquarantine "$work/stored.bin" "$work/plain.bin"

[ "$failures" -eq 0 ] || exit 1
echo "flush before rename: all checks passed"
