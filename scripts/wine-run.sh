#!/usr/bin/env bash
# Runs a Windows program under Wine, in the prefix that lives inside the build folder
# (never the user's own ~/.wine). The prefix is created on first use.
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# SENTREL_WINEPREFIX names the prefix; by default it is build/wine-prefix beside this script's repository.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${SENTREL_WINEPREFIX:-$here/build/wine-prefix}"
export WINEDEBUG=-all
# No Mono or Gecko download is asked for when the prefix is made, and shortcuts that an
# installer makes in the prefix become no menu entries of the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w || true
fi
exec "$wine" "$@"
