#!/usr/bin/env bash
# The console update end to end under Wine against the real update server: trees published
# with sentrel-db from database sources the test writes, served by nginx, fetched by
# sentrel-cli.exe from a program folder of its own. Each case checks the exit code, what the
# command printed, which files the server was asked for and the database on disk: a check
# that finds nothing new, a full update, a partial chain of three pieces, a chain whose
# middle piece is missing, a line 6 above the local number, and a server that closes early,
# announces a wrong length, sends far more than announced, trickles, or never answers.
# Usage: cli_update_test.sh <wine-run.sh> <sentrel-cli.exe> <sentrel-db.exe> <update-server.sh>
#                           <server folder> <output folder>
set -u
wine=$1 built_cli=$2 db=$3 server=$4 server_folder=$5 out=$6
mkdir -p "$out"
out=$(realpath "$out")
export SENTREL_WINEPREFIX="$out/wine-prefix"
work="$out/work"
program="$out/program"
cli="$program/sentrel-cli.exe"
# shellcheck source=SCRIPTDIR/../../scripts/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
# shellcheck source=SCRIPTDIR/cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"

rm -rf "$program" && mkdir -p "$program"
cp "$built_cli" "$cli"
url=$(bash "$server" url "$server_folder") || {
  echo "FAIL: the update server does not run"
  exit 1
}
www="$server_folder/www"
trap 'bash "$server" clear "$server_folder" >/dev/null 2>&1; point_at_update_server ""' EXIT
point_at_update_server "$url" || fail "cannot point the prefix at $url"

# The repository's test key signs the trees; the program of this build trusts it.
test_key="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/keys/update-test.key"

# A database source of version N with LINES signature lines; version N+1 has N's lines and more.
source_text() {
  local number=$1 lines=$2 i
  printf '%-33s\r\n[Start]\r\n' "Wine database 2026-12-13, Upd $number"
  for ((i = 0; i < lines; i++)); do printf '[Wine.Sig%d]:%%%%WinTemp%%%%\\wine-dropper-%d.exe\r\n' "$i" "$i"; done
  printf '_end\r\n'
}
for n in 40 41 42 43; do source_text "$n" $((100 + 20 * (n - 40))) >"$work/v$n.txt"; done

# publish V... : the tree of those versions, alone in the server's folder.
publish() {
  local args=() v
  for v in "$@"; do args+=("$(windows_path "$work/v$v.txt")"); done
  bash "$server" clear "$server_folder" >/dev/null
  rm -rf "$www" && mkdir -p "$www"
  "$wine" "$db" publish --key "$(windows_path "$test_key")" "${args[@]}" "$(windows_path "$www")" \
    >"$work/publish.out" 2>&1 ||
    fail "sentrel-db publish $*: $(cat "$work/publish.out")"
}
# install V: files.dat of that version in the program folder, as delivered.
install() {
  rm -f "$program"/files.dat* "$program"/list.htm "$program"/filess.dat* "$program"/Upd.dat*
  "$wine" "$db" pack "$(windows_path "$work/v$1.txt")" "$(windows_path "$program/files.dat")" >/dev/null 2>&1 ||
    fail "cannot pack version $1"
  cp "$program/files.dat" "$work/installed.dat"
}
# database_is V: files.dat unpacks to version V's text.
database_is() {
  "$wine" "$db" unpack "$(windows_path "$program/files.dat")" "$(windows_path "$work/now.txt")" >/dev/null 2>&1
  cmp -s "$work/now.txt" "$work/v$1.txt" || fail "$2: files.dat is not version $1: $(head -c 40 "$work/now.txt")"
}
# fetched: the update files the server was asked for since the last mark, in order.
mark() { log_mark=$(wc -l <"$server_folder/access.log"); }
fetched() {
  tail -n +$((log_mark + 1)) "$server_folder/access.log" | sed -n 's/.*"GET \/updr2\/\([^ ]*\) HTTP\/1.0".*/\1/p' |
    grep -v '^list.htm$' | grep -v '[.]minisig$' | tr '\n' ' '
}
no_leftovers() {
  local left
  left=$(cd "$program" && ls filess.dat* Upd.dat.part list.htm.part 2>/dev/null)
  [ -z "$left" ] || fail "$1: left behind: $left"
}

# Nothing new: exit 0, the list deleted, nothing but the list fetched.
publish 43
install 43
mark
run 0 update
contains "result: current" "a current database"
[ -e "$program/list.htm" ] && fail "the list stayed after a check that found nothing"
[ -z "$(fetched)" ] || fail "a current database fetched: $(fetched)"

# --check says what the list names and changes nothing.
publish 40 41
install 40
run 0 update --check --json
valid_json "update --check --json"
contains '"result":"available"' "update --check --json"
database_is 40 "update --check"

# A full update (the list's line 6 is empty for a single version): files.dat replaced, the old one kept.
publish 43
install 40
mark
run 0 update
contains "result: updated" "a full update"
database_is 43 "a full update"
cmp -s "$program/files.dat.bak" "$work/installed.dat" || fail "the full update did not keep the old database"
[ "$(fetched)" = "files2.htm " ] || fail "a full update fetched: $(fetched)"
no_leftovers "a full update"

# A partial chain: 41, 42 and 43 in that order, files.dat the newest text.
publish 40 41 42 43
install 40
mark
run 0 update
contains "result: updated" "a partial chain"
[ "$(fetched)" = "upd/41.htm upd/42.htm upd/43.htm " ] || fail "a partial chain fetched: $(fetched)"
database_is 43 "a partial chain"
no_leftovers "a partial chain"

# The middle piece missing: the chain stops after 41 and says so; the database is at 41.
rm -f "$www/updr2/upd/42.htm"
install 40
mark
run 2 update
[ "$(fetched)" = "upd/41.htm upd/42.htm " ] || fail "a chain with a missing piece fetched: $(fetched)"
database_is 41 "a chain with a missing piece"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^update: cannot update the database" "$work/err" ||
  fail "a chain with a missing piece: $(cat "$work/err")"

# Line 6 above the local number: the full download.
publish 41 42 43
install 40
mark
run 0 update
[ "$(fetched)" = "files2.htm " ] || fail "line 6 above the local number fetched: $(fetched)"
database_is 43 "line 6 above the local number"

# A server that misbehaves on the database: the database is never damaged.
publish 43
size=$(stat -c %s "$www/updr2/files2.htm")
while read -r what kind arg; do
  install 40
  bash "$server" clear "$server_folder" >/dev/null
  bash "$server" fault "$server_folder" /updr2/files2.htm "$kind" "$arg" >/dev/null
  run 2 update
  cmp -s "$program/files.dat" "$work/installed.dat" || fail "$what: files.dat changed"
  no_leftovers "$what"
done <<FAULTS
closes-early announce $((size + 5000))
wrong-length announce $((size - 7))
far-more-than-announced announce 100
FAULTS
# A slow server is only slow.
install 40
bash "$server" clear "$server_folder" >/dev/null
bash "$server" fault "$server_folder" /updr2/files2.htm slow $((size / 3 + 1)) >/dev/null
run 0 update
database_is 43 "a slow server"
# A list that never comes: the check gives up after its timeout and says so.
bash "$server" clear "$server_folder" >/dev/null
bash "$server" fault "$server_folder" /updr2/list.htm hold >/dev/null
install 40
run 2 update
grep -q "^update: cannot fetch the update list" "$work/err" || fail "a list that never comes: $(cat "$work/err")"
database_is 40 "a list that never comes"

# What a hostile or replayed server serves is refused, with the signature named, and the
# database stays as it was.
bash "$server" clear "$server_folder" >/dev/null
publish 40 41
cp "$www/updr2/files2.htm" "$work/files2-41.htm"
cp "$www/updr2/files2.htm.minisig" "$work/files2-41.htm.minisig"
while read -r what expected; do
  case "$what" in
    unsigned-list) publish 40 41 42 43; rm -f "$www/updr2/list.htm.minisig" ;;
    list-changed-under-its-signature) publish 40 41 42 43; sed -i 's/Upd 43/Upd 44/' "$www/updr2/list.htm" ;;
    unsigned-database) publish 43; rm -f "$www/updr2/files2.htm.minisig" ;;
    replayed-older-database) publish 43
      cp "$work/files2-41.htm" "$www/updr2/files2.htm"; cp "$work/files2-41.htm.minisig" "$www/updr2/files2.htm.minisig" ;;
    tampered-piece) publish 40 41 42 43; printf 'x' >>"$www/updr2/upd/41.htm" ;;
  esac
  install 40
  mark
  run 2 update
  database_is 40 "$what"
  got=$(fetched)
  [ "${got% }" = "$expected" ] || fail "$what fetched: $got"
  grep -q "sign" "$work/err" || fail "$what: the error does not name the signature: $(cat "$work/err")"
  no_leftovers "$what"
done <<HOSTILE
unsigned-list
list-changed-under-its-signature
unsigned-database files2.htm
replayed-older-database files2.htm
tampered-piece upd/41.htm
HOSTILE

[ "$failures" -eq 0 ] || exit 1
echo "sentrel-cli update end-to-end: all passed"
