#!/usr/bin/env bash
# The fix of a large flagged folder under Wine, as a person with an adware folder meets it,
# against copying and deleting the same tree with the system's own commands. A flagged folder of
# 3,000 small files (1 to 4 KB) in four sub-folders is made afresh before every command:
# - fix: `sentrel-cli.exe scan --fix --database` with a one-line database that flags the folder;
#   the fix keeps its undo journal (each file copied into it before it goes);
# - copy and delete: `xcopy /E` of the tree to a second folder, then `rmdir /S` of that copy,
#   one `cmd /c` in the same prefix: what the fix does to each file (read it, write it elsewhere,
#   remove one) without its checks.
# Every command goes through Wine's own wine64 with the prefix's settings, the Wine server is
# started once and kept running, as on a desktop, and the commands take turns round by round, so
# a busy machine slows them alike; the medians of the wall times and their ratio are printed.
# The tree is made, and the journal emptied, between the timed commands.
# Target: the fix <= 3 x copying and deleting the same tree.
#   bench/wine_fix.sh          (after scripts/build.sh win64:sentrel-cli)
# SENTREL_WIN64_BUILD: the Windows build (build/win64). SENTREL_WINE_BENCH_FOLDER: where the
# program, the database and the prefix go (build/wine-fix-bench); a prefix left there by an
# earlier run is used again. SENTREL_WINE_BENCH_RUNS: rounds (3). SENTREL_WINE_BENCH_FILES: the
# files of the tree (3000).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
windows_build="${SENTREL_WIN64_BUILD:-$here/build/win64}"
work="${SENTREL_WINE_BENCH_FOLDER:-$here/build/wine-fix-bench}"
export SENTREL_WINEPREFIX="$work/wine-prefix"
export WINEPREFIX="$SENTREL_WINEPREFIX"
# The settings scripts/wine-run.sh gives Wine, for the launcher that every measured command uses.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64
wine_run="$here/scripts/wine-run.sh"
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
runs="${SENTREL_WINE_BENCH_RUNS:-3}"
files="${SENTREL_WINE_BENCH_FILES:-3000}"
target=3

mkdir -p "$work"
cp "$windows_build/src/app/sentrel-cli.exe" "$windows_build/src/app/RegBase.rgk" "$work/"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX..."
  "$wine_run" cmd /c exit >/dev/null 2>&1 || true
fi
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine64" cmd /c exit >/dev/null 2>&1 || true

windows_path() { "$wine64" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

flagged_host="$WINEPREFIX/drive_c/SentrelFixBench"
copy_host="$WINEPREFIX/drive_c/SentrelFixBenchCopy"
flagged='C:\SentrelFixBench'
copy='C:\SentrelFixBenchCopy'

{
  printf '%-33.33s\r\n' "Wine fix benchmark 2026-12-14"
  printf '%s\r\n' '[Start]' "[Bench.FixFolder]:$flagged\\\\" '_end'
} >"$work/fix.txt"
native_db=""
for candidate in "$here/build/native/src/app/sentrel-db" "$here/build/bench/src/app/sentrel-db"; do
  [ -x "$candidate" ] && native_db=$candidate && break
done
if [ -n "$native_db" ]; then
  "$native_db" pack "$work/fix.txt" "$work/fix.dat" >/dev/null
else
  cp "$windows_build/src/app/sentrel-db.exe" "$work/"
  "$wine64" "$work/sentrel-db.exe" pack "$(windows_path "$work/fix.txt")" "$(windows_path "$work/fix.dat")" >/dev/null
fi
database=$(windows_path "$work/fix.dat")

# The flagged tree, the same bytes every time: four sub-folders, the files spread over them.
make_tree() {
  rm -rf "$flagged_host" "$copy_host" "$work/Journal"
  mkdir -p "$flagged_host"/{one,two,three,four}
  (cd "$flagged_host" && awk -v n="$files" 'BEGIN {
    split("one two three four", folders, " ");
    line = "harmless file of the fix benchmark, a line of text to give it some length.\r\n";
    for (i = 0; i < n; i++) {
      name = folders[1 + i % 4] "/file" i ".dat";
      size = 1024 + (i * 37) % 3072;
      body = "";
      while (length(body) < size) body = body line;
      printf "%s", substr(body, 1, size) > name;
      close(name);
    }
  }')
}

# seconds NAME ALLOWED_CODES COMMAND...: the wall time of one run, in seconds; an exit code not in
# the allowed list stops the benchmark.
seconds() {
  local name=$1 allowed=$2 start end code=0
  shift 2
  start=$(date +%s.%N)
  "$@" >"$work/last-$name.txt" 2>&1 || code=$?
  end=$(date +%s.%N)
  if [[ " $allowed " != *" $code "* ]]; then
    echo "'$*' exited $code:" >&2
    tail -n 20 "$work/last-$name.txt" >&2
    exit 1
  fi
  echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }

fix_times=""
copy_times=""
for run in $(seq 1 "$runs"); do
  make_tree
  t_fix=$(seconds fix "1" "$wine64" "$work/sentrel-cli.exe" scan --fix --database "$database")
  # The fix removes the flagged folder itself, so find may have nothing to look in.
  left=$( (find "$flagged_host" -type f 2>/dev/null || true) | wc -l)
  copies=$( (find "$work/Journal" -type f 2>/dev/null || true) | wc -l)
  if [ "$left" -ne 0 ] || [ "$copies" -lt "$files" ]; then
    echo "the fix left $left files and kept $copies journal files:" >&2
    tail -n 20 "$work/last-fix.txt" >&2
    exit 1
  fi
  make_tree
  t_copy=$(seconds copy "0" "$wine64" cmd /c "xcopy /E /I /Q /Y $flagged $copy && rmdir /S /Q $copy")
  if [ -e "$copy_host" ] || [ "$(find "$flagged_host" -type f | wc -l)" -ne "$files" ]; then
    echo "xcopy and rmdir did not copy and delete the tree" >&2
    exit 1
  fi
  fix_times+=" $t_fix"
  copy_times+=" $t_copy"
  printf 'run %d: fix %.3f s, xcopy + rmdir %.3f s\n' "$run" "$t_fix" "$t_copy"
done
rm -rf "$flagged_host" "$copy_host"
tail -n 3 "$work/last-fix.txt" | sed 's/^/   the fix said: /'

# shellcheck disable=SC2086 # the times are lists of numbers
fix=$(median $fix_times)
# shellcheck disable=SC2086
reference=$(median $copy_times)
ratio=$(echo "$fix / $reference" | bc -l)
met=$(echo "$ratio <= $target" | bc -l)
printf '\nmedians of %d, %d files: fix %.3f s (%.1f files a second), xcopy /E + rmdir /S %.3f s\n' "$runs" \
  "$files" "$fix" "$(echo "$files / $fix" | bc -l)" "$reference"
printf 'fix / (xcopy + rmdir): %.2f (target <= %d) %s\n' "$ratio" "$target" "$([ "$met" = 1 ] && echo met || echo 'NOT MET')"
[ "$met" = 1 ]
