#!/usr/bin/env bash
# The quick scan of the Windows build end to end under Wine, against the cost of starting
# the program at all, as a new user meets it: a database of 50,000 lines (70% file names
# under the Windows and system folders, the rest temporary-folder, Program Files and folder
# lines) scanned by `sentrel-cli.exe scan --database` in a Wine prefix of its own, against
# `sentrel-cli.exe --version`. The Wine server is started once and kept running, as it runs
# on a desktop, so neither side pays for starting it. Each command runs three times; the
# medians of the wall times and their ratio are printed. Target: scan <= 10 x --version.
#   bench/wine_scan.sh          (after scripts/build.sh win64)
# SENTREL_WIN64_BUILD: the Windows build (build/win64). SENTREL_WINE_BENCH_FOLDER: where the
# programs, the database and the prefix go (build/wine-scan-bench); a prefix left there by an
# earlier run is used again, a missing one is made first.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
windows_build="${SENTREL_WIN64_BUILD:-$here/build/win64}"
work="${SENTREL_WINE_BENCH_FOLDER:-$here/build/wine-scan-bench}"
export SENTREL_WINEPREFIX="$work/wine-prefix"
export WINEPREFIX="$SENTREL_WINEPREFIX"
wine="$here/scripts/wine-run.sh"
wineserver=/usr/lib/wine/wineserver
lines=50000
runs=3
target=10

mkdir -p "$work"
cp "$windows_build/src/app/sentrel-cli.exe" "$windows_build/src/app/RegBase.rgk" "$work/"

# The database source: a 33-character date line, the signature lines, the closing line.
make_source() {
  local windows=$((lines * 35 / 100)) system=$((lines * 35 / 100)) rest=$((lines * 10 / 100))
  printf '%-33.33s\r\n' "Wine benchmark database 2026-12-13"
  echo $'[Win32Root]\r'
  seq 1 "$windows" | awk '{ printf "[Bench.Windows.%d]:wb%05d.exe\r\n", $1, $1 }'
  echo $'[System32Root]\r'
  seq 1 "$system" | awk '{ printf "[Bench.System.%d]:sb%05d.%s\r\n", $1, $1, ($1 % 2 ? "dll" : "exe") }'
  echo $'[Start]\r'
  seq 1 "$rest" | awk '{ printf "[Bench.Temp.%d]:%%%%WinTemp%%%%\\tb%05d.tmp\r\n", $1, $1 }'
  echo $'[ProgramFiles32Root]\\Bench Vendor\r'
  seq 1 "$rest" | awk '{ printf "[Bench.Program.%d]:pb%05d.exe\r\n", $1, $1 }'
  echo $'[Start]\r'
  # The rest of the lines: the date line, the five section markers and the closing line count too.
  seq 1 $((lines - windows - system - 2 * rest - 7)) |
    awk '{ printf "[Bench.Folder.%d]:%%%%AppdataFolder%%%%\\BenchFolder%05d\\\\\r\n", $1, $1 }'
  echo $'_end\r'
}
make_source >"$work/signatures.txt"

# Packed by the native maintainer's tool when there is one, else by the Windows one.
native_db=""
for candidate in "$here/build/native/src/app/sentrel-db" "$here/build/bench/src/app/sentrel-db"; do
  [ -x "$candidate" ] && native_db=$candidate && break
done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX..."
  "$wine" cmd /c exit >/dev/null 2>&1 || true
fi
# The server stays up between the runs, as on a desktop; it is stopped at the end. One that
# is still up from making the prefix is let go first.
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine" cmd /c exit >/dev/null 2>&1 || true

if [ -n "$native_db" ]; then
  "$native_db" pack "$work/signatures.txt" "$work/bench.dat" >/dev/null
else
  cp "$windows_build/src/app/sentrel-db.exe" "$work/"
  "$wine" "$work/sentrel-db.exe" pack "$("$wine" winepath -w "$work/signatures.txt" | tr -d '\r')" \
    "$("$wine" winepath -w "$work/bench.dat" | tr -d '\r')" >/dev/null
fi
database=$("$wine" winepath -w "$work/bench.dat" 2>/dev/null | tr -d '\r')
echo "database: $(($(wc -l <"$work/signatures.txt"))) lines, $database"

# seconds COMMAND...: the wall time of one run, in seconds; the exit code of the scan (0
# clean, 1 found) does not matter here, any other stops the benchmark.
seconds() {
  local start end code=0
  start=$(date +%s.%N)
  "$@" >"$work/last-output.txt" 2>&1 || code=$?
  end=$(date +%s.%N)
  if [ "$code" -gt 1 ]; then
    echo "'$*' exited $code:" >&2
    cat "$work/last-output.txt" >&2
    exit 1
  fi
  echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }

version_times=() scan_times=()
for run in $(seq 1 "$runs"); do
  version_times+=("$(seconds "$wine" "$work/sentrel-cli.exe" --version)")
  scan_times+=("$(seconds "$wine" "$work/sentrel-cli.exe" scan --database "$database")")
  printf 'run %d: --version %.3f s, scan %.3f s\n' "$run" "${version_times[-1]}" "${scan_times[-1]}"
done
tail -n 3 "$work/last-output.txt" | sed 's/^/   scan said: /'

version=$(median "${version_times[@]}")
scan=$(median "${scan_times[@]}")
ratio=$(echo "$scan / $version" | bc -l)
printf '\nmedian of %d: sentrel-cli.exe --version %.3f s, scan --database (%d lines) %.3f s\n' "$runs" "$version" \
  "$lines" "$scan"
met=$(echo "$ratio <= $target" | bc -l)
printf 'scan / --version: %.1f (target <= %d) %s\n' "$ratio" "$target" "$([ "$met" = 1 ] && echo met || echo 'NOT MET')"
[ "$met" = 1 ]
