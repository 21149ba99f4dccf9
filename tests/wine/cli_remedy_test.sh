#!/usr/bin/env bash
# End-to-end fix and quarantine through sentrel-cli under Wine, on a prefix of their own.
# The test puts a harmless "infection" into the prefix: a read-only, hidden file in the
# temporary folder and a folder to flag with a sub-folder. "scan --quarantine --fix" must
# store both files in the quarantine and remove all of it, but first, while the quarantine
# cannot store anything, leave everything in place and exit 3; "quarantine list" must show the
# stored files, "restore" must bring the file back byte for byte, a second restore must be
# refused with exit 2, and "clear" must empty the quarantine.
# Usage: cli_remedy_test.sh <wine-run.sh> <sentrel-cli.exe> <sentrel-db.exe> <prefix> <scratch folder>
set -u
wine=$1 cli=$2 db=$3 prefix=$4 work=$5
export SENTREL_WINEPREFIX=$prefix
# shellcheck source=SCRIPTDIR/../../scripts/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
# shellcheck source=SCRIPTDIR/cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"

read_prefix_folders || exit 1

dropper="$host_temp/sentrel-fix-dropper.exe"
folder="$host_temp/SentrelFixFolder"
quarantine_folder="$(dirname "$cli")/Quarantine"
cleanup() {
  [ -f "$quarantine_folder" ] && rm -f "$quarantine_folder"
  "$wine" "$cli" quarantine clear >/dev/null 2>&1
  "$wine" cmd /c attrib -r -h "$temp\\sentrel-fix-dropper.exe" >/dev/null 2>&1
  rm -rf "$dropper" "$folder"
}
trap cleanup EXIT
cleanup

body='harmless fix test payload, more than ten bytes'
printf '%s' "$body" >"$dropper"
cp "$dropper" "$work/original.exe"
mkdir -p "$folder/sub"
printf 'harmless data' >"$folder/sub/inside.txt"
"$wine" cmd /c attrib +r +h "$temp\\sentrel-fix-dropper.exe" >/dev/null 2>&1

printf '%s\r\n' "Fix test database 2024-06-01 ...." "[Start]" \
  '[Fix.Dropper]:%%WinTemp%%\sentrel-fix-dropper.exe' \
  '[Fix.Folder]:%%WinTemp%%\SentrelFixFolder\\' "_end" >"$work/signatures.txt"
"$wine" "$db" pack "$(windows_path "$work/signatures.txt")" "$(windows_path "$work/files.dat")" >/dev/null 2>&1 ||
  fail "cannot pack the test database"
database=$(windows_path "$work/files.dat")

# A file where the quarantine folder belongs: nothing can be stored, so the fix removes nothing.
rmdir "$quarantine_folder" 2>/dev/null
if [ -e "$quarantine_folder" ]; then
  fail "cannot take $quarantine_folder away for the test"
else
  : >"$quarantine_folder"
  run 3 scan --quarantine --fix --database "$database"
  contains "Quarantined: 0" "scan --quarantine --fix without a quarantine folder"
  reason="the quarantine folder cannot be created"
  contains "sentrel-fix-dropper.exe (not fixed: its copy could not be stored in the quarantine: $reason)" \
    "scan --quarantine --fix without a quarantine folder"
  [ -e "$dropper" ] || fail "the file was removed though its copy could not be stored"
  [ -e "$folder/sub/inside.txt" ] || fail "the flagged folder's file was removed though its copy could not be stored"
  rm -f "$quarantine_folder"
fi

run 1 scan --quarantine --fix --database "$database"
contains "Quarantined: 2" "scan --quarantine --fix"
contains "Cleaned: 4" "scan --quarantine --fix"
[ -e "$dropper" ] && fail "the read-only, hidden file is still there"
[ -e "$folder" ] && fail "the flagged folder is still there"

run 0 quarantine list
contains "sentrel-fix-dropper.exe	Fix.Dropper	" "quarantine list"
contains "inside.txt	Fix.Folder	" "quarantine list"
source=$(grep -F 'sentrel-fix-dropper.exe' "$work/out" | cut -f1)
run 0 quarantine list --json
contains '"task": "Fix.Dropper"' "quarantine list --json"

run 0 quarantine restore "$source"
cmp -s "$dropper" "$work/original.exe" || fail "the restored file differs from the original"
run 2 quarantine restore "$source"
run 0 quarantine clear
run 0 quarantine list
[ -s "$work/out" ] && fail "the quarantine is not empty after clear: $(cat "$work/out")"

# Eight programs adding a file each at the same moment: one changes the quarantine at a time, the others
# say at once that another is changing it; the list keeps every file whose add succeeded, none is lost
# half-way, and no lock file stays.
mkdir -p "$folder"
for i in 1 2 3 4 5 6 7 8; do printf 'harmless file %s, more than ten bytes' "$i" >"$folder/at-once-$i.txt"; done
for i in 1 2 3 4 5 6 7 8; do
  "$wine" "$cli" quarantine add "$temp\\SentrelFixFolder\\at-once-$i.txt" >"$work/at-once-$i" 2>&1 &
done
wait
run 0 quarantine list
refused=$(grep -l 'another Sentrel Pro window or console is changing' "$work"/at-once-? | wc -l)
kept=$(grep -c 'at-once-' "$work/out")
[ "$kept" -ge 1 ] && [ $((kept + refused)) -eq 8 ] ||
  fail "adding at once kept $kept of 8 entries and refused $refused: $(cat "$work"/at-once-?)"
ls "$(dirname "$cli")" | grep -qi 'quarantine.info.lock' && fail "the list's lock file stayed"
ls "$(dirname "$cli")" | grep -qi 'sentrel.lock' && fail "the program's lock file stayed"
run 0 quarantine clear

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "cli remedy test passed"
