#!/usr/bin/env bash
# Runs a Windows program under Wine, in the prefix that lives inside the build folder
# (never the user's own ~/.wine). The prefix is created on first use.
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# SENTREL_WINEPREFIX names the prefix; by default it is build/wine-prefix beside this script's repository.
#
# A new prefix is a copy of one template prefix (build/wine-template), made once by
# wineboot: a prefix is about 700 MB of Wine's own program files, and every end-to-end
# test has a prefix of its own. Those program files are hard links to the template's,
# which no test writes to (a fix deletes or renames, never rewrites a file in place);
# everything else (registry, INI files, folders) is a prefix's own copy. A prefix then
# costs about 10 MB and a second instead of 700 MB and half a minute. After an upgrade of
# Wine, delete the template and the prefixes: Wine would update each prefix's program files
# in place, through the links.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${SENTREL_WINEPREFIX:-$here/build/wine-prefix}"
export WINEDEBUG=-all
# No Mono or Gecko download is asked for when the prefix is made, and shortcuts that an
# installer makes in the prefix become no menu entries of the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
wine=/usr/lib/wine/wine64
template=$here/build/wine-template

make_template() {
  local scratch=$template.new
  rm -rf "$scratch"
  mkdir -p "$scratch"
  WINEPREFIX=$scratch "$wine" wineboot --init >/dev/null 2>&1 || true
  WINEPREFIX=$scratch /usr/lib/wine/wineserver -w || true
  [ -f "$scratch/system.reg" ] || { echo "wine-run: wineboot made no prefix in $scratch" >&2; return 1; }
  mv "$scratch" "$template"
}

# Copies the template to $WINEPREFIX: program files linked, the rest copied.
copy_template() {
  local scratch=$WINEPREFIX.new
  rm -rf "$scratch"
  mkdir -p "$(dirname "$scratch")"
  # A prefix on another file system than the build folder gets plain copies.
  cp -al "$template" "$scratch" 2>/dev/null || { rm -rf "$scratch"; cp -a "$template" "$scratch"; }
  # Every file that is not one of Wine's program files gets an inode of its own.
  find "$scratch" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.nls' -o -iname '*.sys' \
       -o -iname '*.drv' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' \
       -o -iname '*.ds' -o -iname '*.msstyles' \) -print0 |
    while IFS= read -r -d '' file; do
      cp -p "$file" "$file.own" && mv -f "$file.own" "$file"
    done
  # Debian's Wine names a random folder for the prefix's server in this file; each prefix
  # gets a folder of its own, as a prefix made by wineboot would.
  rm -f "$scratch/wineserver"
  # The prefix folder may already exist (a test's output folder names it first).
  if [ -d "$WINEPREFIX" ]; then
    find "$scratch" -mindepth 1 -maxdepth 1 -exec mv -t "$WINEPREFIX" {} +
    rmdir "$scratch"
  else
    mv "$scratch" "$WINEPREFIX"
  fi
}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$here/build"
  # Tests that run side by side may both need a prefix first.
  exec 9>"$here/build/.wine-template.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    [ -f "$template/system.reg" ] || make_template
    copy_template
  fi
  exec 9>&-
fi
exec "$wine" "$@"
