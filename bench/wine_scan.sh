#!/usr/bin/env bash
# The quick scan of the Windows build end to end under Wine, against the cost of starting
# the program at all, as a new user meets it. Three databases are scanned by
# `sentrel-cli.exe scan --database` in a Wine prefix of its own:
# - grouped: 50,000 lines, each kind in one block (names under the Windows and system
#   folders, temporary-folder names, one Program Files vendor, folder lines);
# - interleaved: 50,000 lines as a maintainer adds them over the years: the root changes
#   every few hundred lines between the Windows folder (and folders below it), the system
#   folder and absolute lines, which mix temporary-folder names, thousands of distinct
#   Program Files vendor folders (most of them missing, a few there) and folder lines;
# - three lines: one name under the Windows folder, one under the system folder, one in the
#   temporary folder: what a scan costs before its database matters.
# The bare start is `sentrel-cli.exe --version`. Every command goes through the same
# launcher, Wine's own wine64 with the prefix's settings (scripts/wine-run.sh, a shell in
# front of it, only makes the prefix), and the Wine server is started once and kept running,
# as it runs on a desktop, so no side pays for starting it. The commands take turns, round
# by round, so a busy machine slows them alike; the medians of the wall times and the three
# ratios to the bare start are printed.
# Targets: interleaved and grouped <= 4 x the bare start, three lines <= 2 x.
#   bench/wine_scan.sh          (after scripts/build.sh win64)
# SENTREL_WIN64_BUILD: the Windows build (build/win64). SENTREL_WINE_BENCH_FOLDER: where the
# programs, the databases and the prefix go (build/wine-scan-bench); a prefix left there by
# an earlier run is used again, a missing one is made first. SENTREL_WINE_BENCH_RUNS: rounds (5).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
windows_build="${SENTREL_WIN64_BUILD:-$here/build/win64}"
work="${SENTREL_WINE_BENCH_FOLDER:-$here/build/wine-scan-bench}"
export SENTREL_WINEPREFIX="$work/wine-prefix"
export WINEPREFIX="$SENTREL_WINEPREFIX"
# The settings scripts/wine-run.sh gives Wine, for the launcher that every measured command uses.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64
wine_run="$here/scripts/wine-run.sh"
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
lines=50000
runs="${SENTREL_WINE_BENCH_RUNS:-5}"
large_target=4
small_target=2

mkdir -p "$work"
cp "$windows_build/src/app/sentrel-cli.exe" "$windows_build/src/app/RegBase.rgk" "$work/"

date_line() { printf '%-33.33s\r\n' "Wine benchmark database 2026-12-13"; }

# Each kind in one block.
make_grouped() {
  local windows=$((lines * 35 / 100)) system=$((lines * 35 / 100)) rest=$((lines * 10 / 100))
  date_line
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

# Blocks of 150 to 450 lines under a root each, in turn: the Windows folder or a folder below
# it, the system folder (with names in its drivers folder), absolute lines. About 5,000
# vendor folders under Program Files, a few of them the prefix's own.
make_interleaved() {
  date_line
  awk -v total=$((lines - 2)) 'BEGIN {
    split("|\\Fonts|\\inf|\\Temp|\\system32\\drivers\\etc", windowsRest, "|");
    split("Common Files|Internet Explorer|Windows NT|Windows Media Player", presentVendors, "|");
    written = 0; block = 0;
    while (written < total) {
      size = 150 + (block * 137) % 301;
      kind = block % 3;
      if (kind == 0) { print "[Win32Root]" windowsRest[1 + int(block / 3) % 5] "\r"; }
      else if (kind == 1) { print "[System32Root]\r"; }
      else { print "[Start]\r"; }
      written++;
      for (i = 0; i < size && written < total; i++) {
        n = written;
        if (kind == 0) {
          printf "[Bench.Windows.%d]:wi%06d.%s\r\n", n, n, (n % 3 ? "exe" : "dll");
        } else if (kind == 1) {
          if (n % 5 == 0) printf "/0/[Bench.Driver.%d]:drivers\\di%06d.sys\r\n", n, n;
          else printf "[Bench.System.%d]:si%06d.%s\r\n", n, n, (n % 2 ? "dll" : "exe");
        } else {
          form = n % 10;
          if (form < 3) printf "[Bench.Temp.%d]:%%%%WinTemp%%%%\\ti%06d.tmp\r\n", n, n;
          else if (form < 8) {
            vendor = int(n / 4);
            if (vendor % 97 == 0) folder = presentVendors[1 + int(vendor / 97) % 4];
            else folder = sprintf("Vendor %05d", vendor);
            printf "[Bench.Program.%d]:C:\\Program Files\\%s\\pi%06d.exe\r\n", n, folder, n;
          } else if (form == 8) printf "[Bench.Folder.%d]:%%%%AppdataFolder%%%%\\FolderI%06d\\\\\r\n", n, n;
          else printf "[]:%%%%CommonAppdataFolder%%%%\\Vendor %05d\\ci%06d.exe\r\n", int(n / 4), n;
        }
        written++;
      }
      block++;
    }
  }'
  echo $'_end\r'
}

make_three() {
  date_line
  printf '%s\r\n' '[Win32Root]' '[Bench.Windows]:wb00001.exe' '[System32Root]' '[Bench.System]:sb00001.dll' \
    '[Start]' '[Bench.Temp]:%%WinTemp%%\tb00001.tmp' '_end'
}

make_grouped >"$work/grouped.txt"
make_interleaved >"$work/interleaved.txt"
make_three >"$work/three.txt"

# Packed by the native maintainer's tool when there is one, else by the Windows one.
native_db=""
for candidate in "$here/build/native/src/app/sentrel-db" "$here/build/bench/src/app/sentrel-db"; do
  [ -x "$candidate" ] && native_db=$candidate && break
done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX..."
  "$wine_run" cmd /c exit >/dev/null 2>&1 || true
fi
# The server stays up between the runs, as on a desktop; it is stopped at the end. One that
# is still up from making the prefix is let go first.
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine64" cmd /c exit >/dev/null 2>&1 || true

windows_path() { "$wine64" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

declare -A database
for name in grouped interleaved three; do
  if [ -n "$native_db" ]; then
    "$native_db" pack "$work/$name.txt" "$work/$name.dat" >/dev/null
  else
    cp "$windows_build/src/app/sentrel-db.exe" "$work/"
    "$wine64" "$work/sentrel-db.exe" pack "$(windows_path "$work/$name.txt")" "$(windows_path "$work/$name.dat")" \
      >/dev/null
  fi
  database[$name]=$(windows_path "$work/$name.dat")
  echo "database $name: $(($(wc -l <"$work/$name.txt"))) lines, ${database[$name]}"
done

# seconds NAME COMMAND...: the wall time of one run, in seconds; the exit code of the scan (0
# clean, 1 found) does not matter here, any other stops the benchmark.
seconds() {
  local name=$1 start end code=0
  shift
  start=$(date +%s.%N)
  "$@" >"$work/last-$name.txt" 2>&1 || code=$?
  end=$(date +%s.%N)
  if [ "$code" -gt 1 ]; then
    echo "'$*' exited $code:" >&2
    cat "$work/last-$name.txt" >&2
    exit 1
  fi
  echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }

declare -A times
kinds=(version grouped interleaved three)
for run in $(seq 1 "$runs"); do
  line="run $run:"
  for kind in "${kinds[@]}"; do
    if [ "$kind" = version ]; then
      t=$(seconds "$kind" "$wine64" "$work/sentrel-cli.exe" --version)
    else
      t=$(seconds "$kind" "$wine64" "$work/sentrel-cli.exe" scan --database "${database[$kind]}")
    fi
    times[$kind]="${times[$kind]:-} $t"
    line+=$(printf ' %s %.3f s,' "$kind" "$t")
  done
  echo "${line%,}"
done
for kind in grouped interleaved three; do
  tail -n 2 "$work/last-$kind.txt" | sed "s/^/   $kind scan said: /"
done

# shellcheck disable=SC2086 # the times are a list of numbers
version=$(median ${times[version]})
printf '\nmedians of %d: sentrel-cli.exe --version %.3f s\n' "$runs" "$version"
all_met=1
ratio_line() {
  local kind=$1 label=$2 target=$3 scan ratio met
  # shellcheck disable=SC2086
  scan=$(median ${times[$kind]})
  ratio=$(echo "$scan / $version" | bc -l)
  met=$(echo "$ratio <= $target" | bc -l)
  [ "$met" = 1 ] || all_met=0
  printf '%-32s %.3f s, / --version: %.2f (target <= %d) %s\n' "$label" "$scan" "$ratio" "$target" \
    "$([ "$met" = 1 ] && echo met || echo 'NOT MET')"
}
ratio_line interleaved "scan, 50,000 lines interleaved:" "$large_target"
ratio_line grouped "scan, 50,000 lines grouped:" "$large_target"
ratio_line three "scan, three lines:" "$small_target"
[ "$all_met" = 1 ]
