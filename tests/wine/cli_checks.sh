# shellcheck shell=bash
# Sourced by the end-to-end tests of sentrel-cli under Wine: the checks they share. The
# caller sets $wine (scripts/wine-run.sh), $cli (sentrel-cli.exe) and $work (a scratch
# folder, emptied here); failures counts the failed checks.
#   run CODE ARGS...     runs sentrel-cli, leaves its output in $work/out, checks the exit code
#   contains TEXT WHAT   checks that the last output has a line with TEXT
#   valid_json WHAT      checks that the last output is valid JSON
: "${wine:?}" "${cli:?}" "${work:?}"
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() {
  local expected=$1; shift
  "$wine" "$cli" "$@" >"$work/out" 2>"$work/err"
  local code=$?
  [ "$code" -eq "$expected" ] || fail "sentrel-cli $* exited $code, expected $expected: $(cat "$work/err") $(cat "$work/out")"
}
contains() { grep -qF -- "$1" "$work/out" || fail "$2: no line with [$1] in: $(head -c 3000 "$work/out")"; }
valid_json() { python3 -m json.tool "$work/out" >/dev/null 2>&1 || fail "$1: not valid JSON: $(head -c 2000 "$work/out")"; }
