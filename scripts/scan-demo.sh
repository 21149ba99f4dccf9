#!/usr/bin/env bash
# The quick scan on a demo Wine prefix. A harmless demo "infection" named by the bundled
# sample database is put into a prefix of its own: a running program in the temporary
# folder (a copy of a test helper that only waits), a file in the user's Startup folder,
# a folder to flag with files in it, a file found through a wildcard signature and a
# Run value that starts the running program. sentrel-cli.exe then scans the prefix with
# the bundled files.dat, ends the running program and lists what it found.
#   scripts/scan-demo.sh            (after scripts/build.sh native win64)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
demo="$here/build/scan-demo"
windows_build="${SENTREL_WIN64_BUILD:-$here/build/win64}"
mkdir -p "$demo"
cp "$windows_build/src/app/sentrel-cli.exe" "$windows_build/src/app/RegBase.rgk" "$demo/"
cp "$here/build/native/files.dat" "$demo/"
export SENTREL_WINEPREFIX="$demo/wine-prefix"
wine="$here/scripts/wine-run.sh"
cli="$demo/sentrel-cli.exe"

windows_folder() { "$wine" cmd /c "echo $1" 2>/dev/null | tr -d '\r'; }
host_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

echo "== the demo prefix: $SENTREL_WINEPREFIX"
temp=$(windows_folder '%TEMP%')
windir=$(windows_folder '%windir%')
startup=$("$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v StartUp 2>/dev/null |
          tr -d '\r' | sed -n 's/.*REG_SZ *//p')
host_temp=$(host_path "$temp")
host_windir=$(host_path "$windir")
host_startup=$(host_path "$startup")

dropper="$temp\\sentrel-sample-dropper.exe"
echo "== the demo infection (harmless)"
cp "$windows_build/tests/contract_sleeper.exe" "$host_temp/sentrel-sample-dropper.exe"
mkdir -p "$host_startup" "$host_windir/SentrelSampleData/Cache/Pages"
printf 'harmless demo file of the Sentrel Pro scan demo\r\n' >"$host_startup/sentrel-sample-startup.exe"
printf 'harmless demo data\r\n' >"$host_windir/SentrelSampleData/Cache/index.dat"
printf 'harmless demo data\r\n' >"$host_windir/SentrelSampleData/Cache/Pages/page1.htm"
printf 'harmless demo data written by the demo\r\n' >"$host_windir/sentrel-sample-2024.tmp"
"$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v SentrelSampleDropper /t REG_SZ \
  /d "\"$dropper\" /autostart" /f >/dev/null 2>&1
echo "  running program:   $dropper"
echo "  Startup folder:    $startup\\sentrel-sample-startup.exe"
echo "  folder to flag:    $windir\\SentrelSampleData\\Cache (2 files)"
echo "  wildcard match:    $windir\\sentrel-sample-2024.tmp"
echo "  Run value:         HKCU\\...\\Run\\SentrelSampleDropper = \"$dropper\" /autostart"

"$wine" "$dropper" >/dev/null 2>&1 &
dropper_pid=$!
for _ in $(seq 1 30); do "$wine" "$cli" processes 2>/dev/null | grep -qiF sentrel-sample-dropper.exe && break; sleep 1; done
echo "== running before the scan:"
"$wine" "$cli" processes 2>/dev/null | grep -iF sentrel-sample || true

echo "== sentrel-cli.exe scan (the bundled files.dat)"
set +e
"$wine" "$cli" scan
code=$?
set -e
echo "   exit code $code (0 clean, 1 found, 2 error)"

for _ in $(seq 1 30); do kill -0 "$dropper_pid" 2>/dev/null || break; sleep 1; done
echo "== running after the scan:"
if "$wine" "$cli" processes 2>/dev/null | grep -iF sentrel-sample; then
  echo "   the demo program still runs"
else
  echo "   (none: the scan ended the demo program; its files stay for the fix, sentrel-cli.exe fix)"
fi
kill "$dropper_pid" 2>/dev/null || true
[ "$code" -eq 1 ]
