#!/usr/bin/env bash
# The program upgrade end to end under Wine against the real update server: an update
# tree that names a newer program is published into the server's folder, the newer
# program trickles out slowly enough for its dialog to be photographed, and the GUI probe
# goes through the question, the upgrade dialog, the end with code 1, the handoff that
# replaces sentrel.exe and the new program's start.
# Usage: gui_upgrade_test.sh UPDATE-SERVER.SH SERVER-FOLDER SENTREL.EXE GUI_PROBE.EXE SENTREL-DB OUTPUT-FOLDER
set -euo pipefail
server=$1 server_folder=$2 sentrel=$3 probe=$4 db_tool=$5 out=$6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mkdir -p "$out"
out=$(realpath "$out")
work="$out/work"
rm -rf "$work" && mkdir -p "$work"
# sentrel-db.exe runs in the prefix that the probe uses after it; Wine shows the host's root as Z:.
export SENTREL_WINEPREFIX="$out/wine-prefix"
wine="$here/scripts/wine-run.sh"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

url=$(bash "$server" url "$server_folder")
bash "$server" clear "$server_folder"
www="$server_folder/www"
rm -rf "$www" && mkdir -p "$www"

# The newer program is this build's, marked, so that the replaced file is told apart.
cp "$sentrel" "$work/newer-sentrel.exe"
printf 'SENTREL-NEWER-PROGRAM' >>"$work/newer-sentrel.exe"

# Only the program is newer than what the probe's program folder holds.
printf '%-25s, Upd 40\r\n[Start]\r\n_end\r\n' 'Sentrel DB 01.05.2024' >"$work/database.txt"
test_key="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/keys/update-test.key"
"$wine" "$db_tool" publish --key "$(windows_path "$test_key")" --program "$(windows_path "$work/newer-sentrel.exe")" \
  --program-version "Sentrel Pro v8 - SE (Build date: 01.01.2025)" "$(windows_path "$work/database.txt")" \
  "$(windows_path "$www")" >"$work/publish.out" 2>&1 || {
  echo "FAIL: sentrel-db publish: $(cat "$work/publish.out")"
  exit 1
}
[ -s "$www/updr2/list.htm" ] && [ -s "$www/updr2/senxt.htm" ] || {
  echo "FAIL: sentrel-db publish wrote no update tree with the program"
  exit 1
}
cmp -s "$www/updr2/senxt.htm" "$work/newer-sentrel.exe" || {
  echo "FAIL: the published program is not the newer program"
  exit 1
}
# About ten seconds for the whole program.
size=$(stat -c %s "$www/updr2/senxt.htm")
bash "$server" fault "$server_folder" /updr2/senxt.htm slow $((size / 10 + 1))

export SENTREL_UPDATE_URL="$url"
export SENTREL_UPGRADE_IMAGE=$(windows_path "$work/newer-sentrel.exe")
status=0
bash "$here/tests/ui/probe/gui_probe.sh" "$sentrel" "$probe" "$out" program-upgrade || status=$?
bash "$server" clear "$server_folder" || true
grep -q '"GET /updr2/senxt.htm HTTP/1.0" 200' "$server_folder/access.log" || {
  echo "FAIL: the server was never asked for the program"
  status=1
}
exit "$status"
