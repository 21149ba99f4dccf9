#!/usr/bin/env bash
# Opens sentrel.exe, the Windows program, under Wine with the sample database beside it.
# On a display it runs there until you close it. Without one (or with
# SENTREL_GUI_HEADLESS=1) it runs on a private X display, a screenshot of its windows is
# written to build/gui-demo/sentrel-gui.png, and it is ended.
#   scripts/gui-demo.sh            (after scripts/build.sh native win64)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
demo="$here/build/gui-demo"
mkdir -p "$demo"
windows_build="${SENTREL_WIN64_BUILD:-$here/build/win64}"
cp "$windows_build/src/app/sentrel.exe" "$windows_build/src/app/RegBase.rgk" "$demo/"
# The language files lie beside the program as in an installed copy.
rm -rf "$demo/Languages" && cp -r "$windows_build/src/app/Languages" "$demo/"
cp "$here/build/native/files.dat" "$demo/"
# A prefix of its own, so ending its Wine processes touches nothing else.
export SENTREL_WINEPREFIX="$demo/wine-prefix"

if [ -n "${DISPLAY:-}" ] && [ -z "${SENTREL_GUI_HEADLESS:-}" ]; then
  cd "$demo" && exec "$here/scripts/wine-run.sh" sentrel.exe
fi

cat >"$demo/run-in-display.sh" <<INNER
set -u
cd "$demo"
# The prefix is made (on first use) before the program starts.
timeout 180 "$here/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1
# The caption buttons' symbols come from Marlett (Debian's fonts-wine).
cp /usr/share/wine/fonts/marlett.ttf "$SENTREL_WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
# A virtual desktop of its own: Wine draws the frames and captions itself.
timeout 120 "$here/scripts/wine-run.sh" explorer /desktop=SentrelDemo,1024x768 sentrel.exe &
sleep 12
import -window root "$demo/sentrel-gui.png"
WINEPREFIX="$SENTREL_WINEPREFIX" timeout 30 /usr/lib/wine/wineserver -k >/dev/null 2>&1
wait
exit 0
INNER
rm -f "$demo/sentrel-gui.png"
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" bash "$demo/run-in-display.sh"
[ -s "$demo/sentrel-gui.png" ] || { echo "gui-demo: no screenshot was written" >&2; exit 1; }
echo "gui-demo: sentrel.exe opened under Xvfb; screenshot in $demo/sentrel-gui.png"
