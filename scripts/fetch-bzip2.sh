#!/usr/bin/env bash
# Unpacks Debian's bzip2 source package into build/_deps (never committed); the
# Windows builds compile libbz2 from it. Prints the source folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$here/build/_deps"
mkdir -p "$deps"
existing=$(find "$deps" -maxdepth 2 -name bzlib.h -path '*bzip2-*' 2>/dev/null | head -n 1)
if [ -z "$existing" ]; then
  (cd "$deps" && apt-get source bzip2 >/dev/null 2>&1) || {
    echo "fetch-bzip2: apt-get source bzip2 failed (are the deb-src entries in place? run scripts/setup.sh)" >&2
    exit 1
  }
  existing=$(find "$deps" -maxdepth 2 -name bzlib.h -path '*bzip2-*' | head -n 1)
fi
dirname "$existing"
