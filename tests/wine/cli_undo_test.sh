#!/usr/bin/env bash
# The undo journal end to end under Wine, on a prefix of its own. "scan --fix" removes a
# dropper (binary), the Run values that start it (a string and an expandable string) and a
# flagged folder with sub-folders; journal_probe removes Run values of the other types,
# switches a Win.ini line off and disables a service, as the Runtime & Process Manager does.
# "undo" twice puts the machine back byte for byte: the Run key exported as before, Win.ini
# and every file as before, the service's start type as before. Then: an undo after the user
# put a new file at a restored path keeps the user's file and restores beside it under a
# numbered name; an entry cannot be undone twice; a file larger than the journal's size bound
# gets no copy and stays; a journal beyond its size bound loses its oldest entries with their
# copies.
# Usage: cli_undo_test.sh <wine-run.sh> <sentrel-cli.exe> <sentrel-db.exe> <journal_probe.exe>
#        <contract_service.exe> <prefix> <scratch folder>
set -u
wine=$1 cli_built=$2 db=$3 probe_built=$4 service_exe=$5 prefix=$6 work=$7
export SENTREL_WINEPREFIX=$prefix
cli="$work/prog/sentrel-cli.exe"
# shellcheck source=SCRIPTDIR/../../scripts/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
# shellcheck source=SCRIPTDIR/cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"

read_prefix_folders || exit 1

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
options_key='HKCU\Software\Valdane Solutions\Sentrel Pro\Options'
service_name=SentrelUndoService
dropper="$host_temp/sentrel-undo-dropper.exe"
folder="$host_temp/SentrelUndoFolder"
cleanup() {
  for name in UndoSz UndoExpand UndoMulti UndoBinary UndoDword; do
    "$wine" reg delete "$run_key" /v "Sentrel$name" /f >/dev/null 2>&1
  done
  "$wine" reg delete "$options_key" /v JournalMegabytes /f >/dev/null 2>&1
  "$wine" sc delete "$service_name" >/dev/null 2>&1
  [ -f "$work/win.ini.saved" ] && cp "$work/win.ini.saved" "$host_windir/win.ini"
  rm -rf "$dropper" "$host_temp"/sentrel-undo-dropper*.exe "$folder" "$host_temp/sentrel-undo-big.bin"
}
trap cleanup EXIT
cleanup

mkdir -p "$work/prog"
cp "$cli_built" "$cli"
cp "$probe_built" "$work/prog/journal_probe.exe"
cp "$(dirname "$cli_built")/RegBase.rgk" "$work/prog/"
printf '%s\r\n' "Undo test database 2024-06-01 ..." "[Start]" \
  '[Undo.Dropper]:%%WinTemp%%\sentrel-undo-dropper.exe' \
  '[Undo.Folder]:%%WinTemp%%\SentrelUndoFolder\\' "_end" >"$work/signatures.txt"
"$wine" "$db" pack "$(windows_path "$work/signatures.txt")" "$(windows_path "$work/files.dat")" >/dev/null 2>&1 ||
  fail "cannot pack the test database"
database=$(windows_path "$work/files.dat")

# The machine as it is to come back.
head -c 70001 /dev/urandom >"$dropper"
mkdir -p "$folder/sub/deeper" "$folder/empty"
printf 'first file of the flagged folder' >"$folder/top.txt"
head -c 3000 /dev/urandom >"$folder/sub/deeper/inner.bin"
cp -r "$folder" "$work/folder.saved"
cp "$dropper" "$work/dropper.saved"
"$wine" reg add "$run_key" /v SentrelUndoSz /t REG_SZ /d "\"$temp\\sentrel-undo-dropper.exe\" /s" /f >/dev/null 2>&1
"$wine" reg add "$run_key" /v SentrelUndoExpand /t REG_EXPAND_SZ /d "$temp\\sentrel-undo-dropper.exe" /f >/dev/null 2>&1
"$wine" reg add "$run_key" /v SentrelUndoMulti /t REG_MULTI_SZ /d 'one\0two' /f >/dev/null 2>&1
"$wine" reg add "$run_key" /v SentrelUndoBinary /t REG_BINARY /d 00ff0a0d09 /f >/dev/null 2>&1
"$wine" reg add "$run_key" /v SentrelUndoDword /t REG_DWORD /d 0x2a /f >/dev/null 2>&1
cp "$host_windir/win.ini" "$work/win.ini.saved"
printf '[windows]\r\nrun=sentrel-undo-ini.exe\r\n' >>"$host_windir/win.ini"
cp "$host_windir/win.ini" "$work/win.ini.before"
"$wine" sc create "$service_name" binpath= "$(windows_path "$service_exe")" start= demand >/dev/null 2>&1 ||
  fail "cannot create the service"
start_type() {
  "$wine" reg query "HKLM\\System\\CurrentControlSet\\Services\\$service_name" /v Start 2>/dev/null | tr -d '\r' |
    awk '/Start/ { print $3 }'
}
# The Run key's values as text, one line each and sorted: a value written back comes after the
# others in the key's listing, and its place there is no part of what it was.
export_run() {
  "$wine" reg export "$run_key" "$(windows_path "$1.utf16")" /y >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 "$1.utf16" | tr -d '\r' | sort >"$1"
}
export_run "$work/run.before.reg"
start_before=$(start_type)
[ -n "$start_before" ] || fail "the service's start type cannot be read"

# The removals: the console's fix, then the window's kind.
run 1 scan --fix --database "$database"
[ -e "$dropper" ] && fail "the fix left the dropper"
[ -e "$folder" ] && fail "the fix left the flagged folder"
"$wine" "$work/prog/journal_probe.exe" 'Software\Microsoft\Windows\CurrentVersion\Run' win.ini \
  run=sentrel-undo-ini.exe ';run=sentrel-undo-ini.exe' "$service_name" 4 \
  SentrelUndoMulti SentrelUndoBinary SentrelUndoDword >"$work/probe.out" 2>&1 ||
  fail "journal_probe failed: $(cat "$work/probe.out")"
[ "$(start_type)" = 0x4 ] || fail "the probe did not disable the service: $(start_type)"
cmp -s "$host_windir/win.ini" "$work/win.ini.before" && fail "the probe did not switch the Win.ini line"

run 0 undo --list
contains "sentrel-cli scan --fix" "undo --list"
contains "Runtime & Process Manager	5 items	can be undone" "undo --list"
run 0 undo
contains "Undoing fix 2 of " "undo of the probe's entry"
run 0 undo 1
contains "Undoing fix 1 of " "undo of the fix"

# Byte for byte as before.
export_run "$work/run.after.reg"
cmp -s "$work/run.before.reg" "$work/run.after.reg" ||
  fail "the Run key differs after the undo: $(diff "$work/run.before.reg" "$work/run.after.reg")"
cmp -s "$host_windir/win.ini" "$work/win.ini.before" || fail "Win.ini differs after the undo"
[ "$(start_type)" = "$start_before" ] || fail "the start type is $(start_type), was $start_before"
cmp -s "$dropper" "$work/dropper.saved" || fail "the restored dropper differs"
diff -r "$folder" "$work/folder.saved" >"$work/diff.out" 2>&1 || fail "the flagged folder differs: $(cat "$work/diff.out")"

run 2 undo 1
grep -qF "fix 1 was undone already" "$work/err" || fail "a second undo does not say it was undone: $(cat "$work/err")"

# The user's own file at a restored path stays; the copy comes back beside it.
run 1 scan --fix --database "$database"
printf 'the user put this here' >"$dropper"
run 0 undo
contains "as $temp\\sentrel-undo-dropper (2).exe: a file of that name is there now" "undo beside a user's file"
[ "$(cat "$dropper")" = 'the user put this here' ] || fail "the user's file was overwritten"
cmp -s "$host_temp/sentrel-undo-dropper (2).exe" "$work/dropper.saved" || fail "the numbered copy differs"

# Bounded by size: with a bound of 1 MiB, a 1.5 MiB file gets no copy and so stays where it is;
# two fixes of 0.6 MiB files each push the earlier entries out.
"$wine" reg add "$options_key" /v JournalMegabytes /t REG_DWORD /d 1 /f >/dev/null 2>&1
rm -f "$host_temp/sentrel-undo-dropper (2).exe"
rm -rf "$folder"
head -c 1572864 /dev/urandom >"$dropper"
run 3 scan --fix --database "$database"
[ -e "$dropper" ] || fail "a file larger than the journal may hold was removed without its copy"
contains "(not fixed: no copy of it could be kept in the undo journal)" "a file too large for the journal"
head -c 629146 /dev/urandom >"$dropper"
run 1 scan --fix --database "$database"
head -c 629146 /dev/urandom >"$dropper"
run 1 scan --fix --database "$database"
run 0 undo --list
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "the journal was not pruned to its newest entry: $(cat "$work/out")"
contains "5	" "undo --list after pruning"
for old in 1 2 3 4; do
  [ -e "$work/prog/Journal/$old.jnl" ] && fail "entry $old is still there after pruning"
  [ -e "$work/prog/Journal/$old" ] && fail "the copies of entry $old are still there after pruning"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "cli_undo_test: all checks passed"
