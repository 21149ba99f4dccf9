#!/usr/bin/env bash
# Runs the GUI probe under Wine on a private X display (Xvfb), in a Wine prefix of its
# own inside the build folder. Wine draws the windows on a virtual desktop, so the
# screenshots show frames and captions as Windows would. The probe's BMP screenshots
# become PNG files in the output folder.
#   gui_probe.sh SENTREL.EXE GUI_PROBE.EXE OUTPUT-FOLDER [SCENARIO...]
# SENTREL_PROBE_DPI sets the prefix's screen density (Windows' LogPixels, 96 by default),
# so the windows are seen as on a denser screen (144 for 150 %).
set -euo pipefail
sentrel=$(realpath "$1")
probe=$(realpath "$2")
out=$3
shift 3
scenarios="$*"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out"/*.bmp "$out"/*.png

export SENTREL_WINEPREFIX="$out/wine-prefix"
export WINEPREFIX="$SENTREL_WINEPREFIX"
wine_run="$here/scripts/wine-run.sh"
# Wine shows the host's root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The service program the report manager's scenario registers, when the build names it.
if [ -n "${SENTREL_PROBE_SERVICE_HOST:-}" ]; then
  export SENTREL_PROBE_SERVICE
  SENTREL_PROBE_SERVICE=$(windows_path "$(realpath "$SENTREL_PROBE_SERVICE_HOST")")
fi

# The desktop grows with the density, so the windows have the room they have at 96.
desktop=1100x800
screen=1280x1024
if [ -n "${SENTREL_PROBE_DPI:-}" ]; then
  desktop="$((1100 * SENTREL_PROBE_DPI / 96))x$((800 * SENTREL_PROBE_DPI / 96))"
  screen="$((1280 * SENTREL_PROBE_DPI / 96))x$((1024 * SENTREL_PROBE_DPI / 96))"
fi

cat >"$out/run-in-display.sh" <<INNER
set -u
# Every window on one virtual desktop of a fixed size.
timeout 300 "$wine_run" reg add 'HKCU\\Software\\Wine\\Explorer' /v Desktop /d Probe /f >/dev/null 2>&1
timeout 60 "$wine_run" reg add 'HKCU\\Software\\Wine\\Explorer\\Desktops' /v Probe /d $desktop /f >/dev/null 2>&1
# The screen density, read by each program at its start.
if [ -n "${SENTREL_PROBE_DPI:-}" ]; then
  timeout 60 "$wine_run" reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d ${SENTREL_PROBE_DPI:-} /f >/dev/null 2>&1
  timeout 60 "$wine_run" reg add 'HKCC\\Software\\Fonts' /v LogPixels /t REG_DWORD /d ${SENTREL_PROBE_DPI:-} /f >/dev/null 2>&1
  timeout 30 /usr/lib/wine/wineserver -k >/dev/null 2>&1
fi
# The caption buttons' symbols come from Marlett (Debian's fonts-wine).
cp /usr/share/wine/fonts/marlett.ttf "$SENTREL_WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
timeout 600 "$wine_run" "$probe" "$(windows_path "$sentrel")" "$(windows_path "$out")" $scenarios
status=\$?
timeout 30 /usr/lib/wine/wineserver -k >/dev/null 2>&1
exit \$status
INNER

status=0
timeout 840 xvfb-run -a -s "-screen 0 ${screen}x24" bash "$out/run-in-display.sh" || status=$?

for shot in "$out"/*.bmp; do
  [ -e "$shot" ] || continue
  convert "$shot" "${shot%.bmp}.png" && rm -f "$shot"
done
echo "gui_probe: screenshots in $out"
exit "$status"
