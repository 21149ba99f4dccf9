#!/usr/bin/env bash
# End-to-end test of "sentrel-db unquarantine" on the host's files: the published stored copy decodes to
# its file, an empty copy to an empty file, an existing output is replaced while a file beside it keeps
# its bytes, an output that is a folder is refused and left alone, and a missing input gets one error
# line, exit code 1 and no output file.
# Usage: unquarantine_tool_test.sh <sentrel-db> <scratch folder>
set -u
tool=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() {
  local expected=$1; shift
  "$tool" "$@" >"$work/out" 2>"$work/err"
  local code=$?
  [ "$code" -eq "$expected" ] || fail "sentrel-db $* exited $code, expected $expected: $(cat "$work/err")"
}

# The vector of README.md, "Quarantined copies": 5eb11142b771daf1b10348b9cc3efc97f5962db63a17.
printf '\x5e\xb1\x11\x42\xb7\x71\xda\xf1\xb1\x03\x48\xb9\xcc\x3e\xfc\x97\xf5\x96\x2d\xb6\x3a\x17' >"$work/stored.bin"
run 0 unquarantine "$work/stored.bin" "$work/plain.txt"
[ "$(cat "$work/plain.txt")" = "Quarantined by Sentrel" ] || fail "decoded: $(od -An -tx1 "$work/plain.txt")"

echo "an older file" >"$work/replaced.txt"
for n in "" .1; do echo "a file of the user's own" >"$work/replaced.txt$n.partial"; done
run 0 unquarantine "$work/stored.bin" "$work/replaced.txt"
cmp -s "$work/plain.txt" "$work/replaced.txt" || fail "an existing output was not replaced"
for n in "" .1; do
  [ "$(cat "$work/replaced.txt$n.partial")" = "a file of the user's own" ] || fail "replaced.txt$n.partial was overwritten"
done
[ "$(ls "$work" | grep -c '^replaced.txt')" -eq 3 ] || fail "a scratch file was left: $(ls "$work")"

# An output that is a folder, empty or not, is refused with one error line naming it.
mkdir -p "$work/folder-out" "$work/full-folder-out"
: >"$work/full-folder-out/inside"
for folder in folder-out full-folder-out; do
  run 1 unquarantine "$work/stored.bin" "$work/$folder"
  [ -d "$work/$folder" ] || fail "the folder $folder was replaced"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "$work/$folder: is a folder" "$work/err" ||
    fail "expected one error line naming the folder, got: $(cat "$work/err")"
done
[ -e "$work/full-folder-out/inside" ] || fail "the folder's file was lost"
[ "$(ls "$work" | grep -c 'folder-out.*partial')" -eq 0 ] || fail "a scratch file was left: $(ls "$work")"

: >"$work/empty.bin"
run 0 unquarantine "$work/empty.bin" "$work/empty.txt"
[ -f "$work/empty.txt" ] && [ ! -s "$work/empty.txt" ] || fail "an empty stored copy did not give an empty file"

run 1 unquarantine "$work/missing.bin" "$work/none.txt"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "$work/missing.bin" "$work/err" ||
  fail "expected one error line naming the input, got: $(cat "$work/err")"
[ -z "$(ls "$work" | grep '^none.txt')" ] || fail "a failed decode left an output file: $(ls "$work")"

run 2 unquarantine "$work/stored.bin"

[ "$failures" -eq 0 ] || exit 1
echo "sentrel-db unquarantine end-to-end: all passed"
