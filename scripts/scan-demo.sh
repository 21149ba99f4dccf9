#!/usr/bin/env bash
# The quick scan, the fix and the quarantine on a demo Wine prefix. A harmless demo
# "infection" named by the bundled sample database is put into a prefix of its own: a
# running program in the temporary folder (a copy of a test helper that only waits), a
# file in the user's Startup folder, a folder to flag with files in it, a file found
# through a wildcard signature and a Run value that starts the running program. Then
# sentrel-cli.exe, with the bundled files.dat:
#   1. scans: lists what it finds and ends the running program, but removes nothing;
#   2. scans with --quarantine --fix: stores the files in the quarantine, removes them,
#      the flagged folder and the Run value, and names the wildcard hit it leaves alone;
#   3. stores the wildcard hit by hand (quarantine add), and it is deleted;
#   4. lists the quarantine;
#   5. scans again and finds the machine clean;
#   6. restores the demo program from the quarantine, byte for byte;
#   7. tidies up: the restored copy deleted, the quarantine cleared.
# Each step is checked; the first that does not do what it says stops the demo with exit
# code 1. An earlier run that stopped half-way is tidied away first.
#   scripts/scan-demo.sh            (after scripts/build.sh native win64)
# SENTREL_WIN64_BUILD: the Windows build (build/win64). SENTREL_DEMO_FOLDER: where the
# programs, the quarantine and the prefix go (build/scan-demo). SENTREL_DEMO_DATABASE: the
# files.dat to scan with (the native build's; without one, the Windows build's
# sentrel-db.exe packs data/sample-signatures.txt).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
windows_build="${SENTREL_WIN64_BUILD:-$here/build/win64}"
demo="${SENTREL_DEMO_FOLDER:-$here/build/scan-demo}"
database="${SENTREL_DEMO_DATABASE:-$here/build/native/files.dat}"
export SENTREL_WINEPREFIX="$demo/wine-prefix"
wine="$here/scripts/wine-run.sh"
# shellcheck source=SCRIPTDIR/wine-prefix.sh
. "$here/scripts/wine-prefix.sh"
out="$demo/output.txt"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { printf '\n== %s\n' "$*"; }
note() { echo "   $*"; }

# cli EXPECTED_EXIT_CODE ARGUMENTS...: runs sentrel-cli.exe in the demo prefix, shows what
# it prints and keeps it in $out.
cli() {
  local expected=$1 code=0
  shift
  echo "> sentrel-cli.exe $*"
  "$wine" "$demo/sentrel-cli.exe" "$@" >"$out" 2>&1 || code=$?
  cat "$out"
  note "(exit code $code)"
  [ "$code" -eq "$expected" ] || fail "sentrel-cli.exe $* exited $code, expected $expected"
}
printed() { grep -qF -- "$1" "$out" || fail "$2: sentrel-cli.exe printed no line with [$1]"; }
running() { "$wine" "$demo/sentrel-cli.exe" processes 2>/dev/null | grep -iF sentrel-sample; }
run_value() { "$wine" reg query "$run_key" /v SentrelSampleDropper >/dev/null 2>&1; }

mkdir -p "$demo"
cp "$windows_build/src/app/sentrel-cli.exe" "$windows_build/src/app/RegBase.rgk" "$demo/"
rm -rf "$demo/Languages" && cp -r "$windows_build/src/app/Languages" "$demo/"
if [ -f "$database" ]; then
  cp "$database" "$demo/files.dat"
else
  "$wine" "$windows_build/src/app/sentrel-db.exe" pack "$(windows_path "$here/data/sample-signatures.txt")" \
    "$(windows_path "$demo/files.dat")" >/dev/null 2>&1 || fail "sentrel-db.exe cannot pack the sample database"
fi

step "the demo prefix: $SENTREL_WINEPREFIX"
read_prefix_folders || exit 1
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
dropper="$temp\\sentrel-sample-dropper.exe"
startup_file="$startup\\sentrel-sample-startup.exe"
data_folder="$windir\\SentrelSampleData"
wildcard_match="$windir\\sentrel-sample-2024.tmp"
host_dropper="$host_temp/sentrel-sample-dropper.exe"
host_startup_file="$host_startup/sentrel-sample-startup.exe"
host_data_folder="$host_windir/SentrelSampleData"
host_wildcard_match="$host_windir/sentrel-sample-2024.tmp"
sleeper="$windows_build/tests/contract_sleeper.exe"

dropper_pid=
remove_infection() {
  [ -n "$dropper_pid" ] && kill "$dropper_pid" 2>/dev/null
  rm -rf "$host_dropper" "$host_startup_file" "$host_data_folder" "$host_wildcard_match" \
         "$demo/Quarantine" "$demo/Quarantine.info"
  "$wine" reg delete "$run_key" /v SentrelSampleDropper /f >/dev/null 2>&1 || true
}
remove_infection
trap '[ -n "$dropper_pid" ] && kill "$dropper_pid" 2>/dev/null' EXIT

step "the demo infection (harmless)"
cp "$sleeper" "$host_dropper"
mkdir -p "$host_startup" "$host_data_folder/Cache/Pages"
printf 'harmless demo file of the Sentrel Pro scan demo\r\n' >"$host_startup_file"
printf 'harmless demo data\r\n' >"$host_data_folder/Cache/index.dat"
printf 'harmless demo data\r\n' >"$host_data_folder/Cache/Pages/page1.htm"
printf 'harmless demo data written by the demo\r\n' >"$host_wildcard_match"
"$wine" reg add "$run_key" /v SentrelSampleDropper /t REG_SZ /d "\"$dropper\" /autostart" /f >/dev/null 2>&1 ||
  fail "cannot add the Run value"
note "running program:   $dropper"
note "Startup folder:    $startup_file"
note "folder to flag:    $data_folder\\Cache (2 files, 1 sub-folder)"
note "wildcard match:    $wildcard_match"
note "Run value:         HKCU\\...\\Run\\SentrelSampleDropper = \"$dropper\" /autostart"
"$wine" "$dropper" >/dev/null 2>&1 &
dropper_pid=$!
for _ in $(seq 1 30); do running >/dev/null && break; sleep 1; done
note "running:"
running | sed 's/^/   /' || fail "the demo program does not run"

step "1. sentrel-cli.exe scan: the quick scan with the bundled files.dat"
note "(exit codes: 0 clean, 1 found, 2 error, 3 found and not all of it fixed)"
cli 1 scan
while IFS='|' read -r name path kind; do
  printed "$name	$path	$kind" "the scan"
done <<EOF
Sample.Dropper|$dropper|file
Sample.Startup|$startup_file|file
Sys32.sentrel-sample-2024|$wildcard_match|file
Sample.DataFolder|$data_folder\\Cache|folder
Sample.DataFolder|$data_folder\\Cache\\index.dat|file in folder
Sample.DataFolder|$data_folder\\Cache\\Pages|sub-folder
Sample.DataFolder|$data_folder\\Cache\\Pages\\page1.htm|file in folder
EOF
printed "Result: 7 items found" "the scan"
for _ in $(seq 1 30); do kill -0 "$dropper_pid" 2>/dev/null || break; sleep 1; done
kill -0 "$dropper_pid" 2>/dev/null && fail "the scan did not end the demo program"
dropper_pid=
running >/dev/null && fail "the demo program still runs"
note "the scan ended the demo program; its files stay for the fix:"
for kept in "$host_dropper" "$host_startup_file" "$host_data_folder/Cache"; do
  [ -e "$kept" ] || fail "the scan removed $kept: only the fix may"
done
run_value || fail "the scan removed the Run value: only the fix may"
note "$dropper is still there, and so is the Run value"

step "2. sentrel-cli.exe scan --quarantine --fix: store what was found, then remove it"
cli 1 scan --quarantine --fix
# The four files; the wildcard hit is locked, so neither stored nor removed. Cleaned: the
# four files, the flagged folder and its sub-folder.
printed "Quarantined: 4" "the fix"
printed "Cleaned: 6" "the fix"
printed "Left in place: $wildcard_match (locked" "the fix"
for gone in "$host_dropper" "$host_startup_file" "$host_data_folder/Cache"; do
  [ -e "$gone" ] && fail "the fix left $gone"
done
run_value && fail "the fix left the Run value that starts the demo program"
note "gone: the demo program, the Startup file, the flagged folder, and the Run value"
[ -f "$host_wildcard_match" ] || fail "the fix removed a locked hit"

step "3. the wildcard hit, judged by a person: sentrel-cli.exe quarantine add, then deleted"
note "(a wildcard may match a file that only looks alike, so the fix leaves such a hit alone)"
cli 0 quarantine add "$wildcard_match"
"$wine" cmd /c del "$wildcard_match" >/dev/null 2>&1 || true
[ -e "$host_wildcard_match" ] && fail "cannot delete $wildcard_match"
note "deleted $wildcard_match"

step "4. sentrel-cli.exe quarantine list"
cli 0 quarantine list
while IFS='|' read -r path task; do
  printed "$path	$task	" "the quarantine list"
done <<EOF
$dropper|Sample.Dropper
$startup_file|Sample.Startup
$data_folder\\Cache\\index.dat|Sample.DataFolder
$data_folder\\Cache\\Pages\\page1.htm|Sample.DataFolder
$wildcard_match|Unknown
EOF

step "5. sentrel-cli.exe scan: the machine is clean"
cli 0 scan
printed "Result: clean" "the scan after the fix"

step "6. sentrel-cli.exe quarantine restore: the demo program comes back byte for byte"
cli 0 quarantine restore "$dropper"
cmp -s "$host_dropper" "$sleeper" || fail "the restored $dropper differs from the original"
note "$dropper: $(stat -c %s "$host_dropper") bytes, MD5 $(md5sum <"$host_dropper" | cut -d' ' -f1), as before"

step "7. tidy up: the restored copy deleted, sentrel-cli.exe quarantine clear"
rm -f "$host_dropper"
rmdir "$host_data_folder" || fail "something is left in $data_folder"
cli 0 quarantine clear
cli 0 quarantine list
[ -s "$out" ] && fail "the quarantine is not empty after clear"
note "the quarantine is empty"

step "the demo did what it says"
