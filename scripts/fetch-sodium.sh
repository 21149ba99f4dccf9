#!/usr/bin/env bash
# Unpacks Debian's libsodium source package into build/_deps (never committed); the
# Windows builds compile the parts of libsodium that the update's signature check needs
# from it. Prints the source folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$here/build/_deps"
mkdir -p "$deps"
existing=$(find "$deps" -maxdepth 5 -name sodium.h -path '*libsodium-*/src/libsodium/include/*' 2>/dev/null | head -n 1)
if [ -z "$existing" ]; then
  (cd "$deps" && apt-get source libsodium >/dev/null 2>&1) || {
    echo "fetch-sodium: apt-get source libsodium failed (are the deb-src entries in place? run scripts/setup.sh)" >&2
    exit 1
  }
  existing=$(find "$deps" -maxdepth 5 -name sodium.h -path '*libsodium-*/src/libsodium/include/*' | head -n 1)
fi
# .../libsodium-x/src/libsodium/include/sodium.h -> .../libsodium-x
dirname "$(dirname "$(dirname "$(dirname "$existing")")")"
