#!/usr/bin/env bash
# End-to-end quick scans through sentrel-cli under Wine, on a prefix of their own. The
# test puts a harmless "infection" into the prefix: a running program in the temporary
# folder, a file in the user's Startup folder, a folder to flag, and a Run value whose
# program is known only by its digest. It then checks that the scan finds each, that
# --no-terminate leaves the program running and that an ordinary scan ends it, that the
# JSON output is valid, that a clean prefix exits 0 and a missing database exits 2.
# Everything it put into the prefix is taken out again.
# Usage: cli_scan_test.sh <wine-run.sh> <sentrel-cli.exe> <sentrel-db.exe> <sleeper.exe> <prefix> <scratch folder>
set -u
wine=$1 cli=$2 db=$3 sleeper=$4 prefix=$5 work=$6
export SENTREL_WINEPREFIX=$prefix
# shellcheck source=SCRIPTDIR/../../scripts/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
# shellcheck source=SCRIPTDIR/cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"

read_prefix_folders || exit 1

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value="SentrelScanTest$$"
dropper_pid=
cleanup() {
  [ -n "$dropper_pid" ] && kill "$dropper_pid" 2>/dev/null
  "$wine" reg delete "$run_key" /v "$run_value" /f >/dev/null 2>&1
  rm -rf "$host_temp/sentrel-e2e-dropper.exe" "$host_temp/sentrel-e2e-run.exe" "$host_temp/SentrelE2EFolder" \
         "$host_startup/sentrel-e2e-startup.exe"
}
trap cleanup EXIT

# The signature database of the test, packed by the maintainer's tool.
run_body='harmless run value payload of the scan test'
printf '%s' "$run_body" >"$work/run.exe"
run_digest=$(md5sum "$work/run.exe" | cut -d' ' -f1)
printf '%s\r\n' "Scan test database 2024-06-01 ..." "[Start]" \
  '[E2E.Dropper]:%%WinTemp%%\sentrel-e2e-dropper.exe' \
  '[E2E.Startup]:%%sf%%\sentrel-e2e-startup.exe' \
  '[E2E.Folder]:%%WinTemp%%\SentrelE2EFolder\\' \
  "/$run_digest/[E2E.RunValue]::" "_end" >"$work/signatures.txt"
"$wine" "$db" pack "$(windows_path "$work/signatures.txt")" "$(windows_path "$work/files.dat")" >/dev/null 2>&1 ||
  fail "cannot pack the test database"
database=$(windows_path "$work/files.dat")

# A missing database is an error; a prefix without the infection is clean.
run 2 scan --database "$(windows_path "$work/missing.dat")"
grep -qF "cannot read the signature database" "$work/err" || fail "missing database: no error message"
grep -qF "usage:" "$work/err" && fail "missing database: a usage line, though the arguments were right"
run 0 scan --database "$database"
contains "Result: clean" "clean prefix"

# The infection.
cp "$sleeper" "$host_temp/sentrel-e2e-dropper.exe"
mkdir -p "$host_temp/SentrelE2EFolder/Inner" "$host_startup"
printf 'harmless demo data\r\n' >"$host_temp/SentrelE2EFolder/Inner/note.txt"
printf 'harmless startup file of the scan test' >"$host_startup/sentrel-e2e-startup.exe"
cp "$work/run.exe" "$host_temp/sentrel-e2e-run.exe"
"$wine" reg add "$run_key" /v "$run_value" /t REG_SZ /d "\"$temp\\sentrel-e2e-run.exe\" /quiet" /f >/dev/null 2>&1 ||
  fail "cannot add the Run value"
"$wine" "$temp\\sentrel-e2e-dropper.exe" >/dev/null 2>&1 &
dropper_pid=$!
running() { "$wine" "$cli" processes 2>/dev/null | grep -qiF 'sentrel-e2e-dropper.exe'; }
for _ in $(seq 1 30); do running && break; sleep 1; done
running || fail "the dropper does not run"

run 1 scan --no-terminate --database "$database"
contains "E2E.Dropper	$temp\\sentrel-e2e-dropper.exe	file" "scan"
contains "E2E.Startup	$startup\\sentrel-e2e-startup.exe	file" "scan"
contains "E2E.Folder	$temp\\SentrelE2EFolder	folder" "scan"
contains "E2E.Folder	$temp\\SentrelE2EFolder\\Inner	sub-folder" "scan"
contains "E2E.Folder	$temp\\SentrelE2EFolder\\Inner\\note.txt	file in folder" "scan"
# Found through the index by its digest: the path is the Run value's program, resolved in lower case.
lower_temp=$(printf '%s' "$temp" | tr '[:upper:]' '[:lower:]')
contains "E2E.RunValue	$lower_temp\\sentrel-e2e-run.exe" "scan"
contains "Result: 6 items found (listed above), 5 dangerous files counted; no process was ended (--no-terminate)" "scan"
kill -0 "$dropper_pid" 2>/dev/null || fail "--no-terminate ended the dropper"

run 1 scan --json --database "$database"
python3 -m json.tool "$work/out" >/dev/null 2>&1 || fail "scan --json: not valid JSON: $(head -c 3000 "$work/out")"
contains '"found": true, "alertCount": 5, "processesEnded": true' "scan --json"
contains '"name": "E2E.RunValue", "signature": "E2E.RunValue"' "scan --json"
contains ': Infected directory ' "scan --json"
# The scan ended the running dropper: its Wine process goes away.
for _ in $(seq 1 30); do kill -0 "$dropper_pid" 2>/dev/null || break; sleep 1; done
if kill -0 "$dropper_pid" 2>/dev/null; then fail "the scan did not end the dropper"; else dropper_pid=; fi
[ -f "$host_temp/sentrel-e2e-dropper.exe" ] || fail "the scan deleted a file: only the fix may"

run 2 scan --bogus

[ "$failures" -eq 0 ] && echo "cli scan: all passed"
exit $((failures > 0))
