#!/usr/bin/env bash
# Sets up the machine, builds the native and Windows programs and runs them on the
# bundled demo: the Windows programs under Wine, the maintainer's tool natively.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
# Only what the demo runs: the maintainer's tool and the packed sample database natively,
# the two programs, the Windows sentrel-db and the harmless demo program, not the tests.
"$here/scripts/build.sh" native:sentrel-db,sample_database win64:sentrel,sentrel-cli,sentrel-db,contract_sleeper

echo "== sentrel-cli.exe under Wine"
"$here/scripts/wine-run.sh" "$here/build/win64/src/app/sentrel-cli.exe" --version
echo "== sentrel-db.exe under Wine"
"$here/scripts/wine-run.sh" "$here/build/win64/src/app/sentrel-db.exe" --version
echo "== sentrel-db natively"
"$here/build/native/src/app/sentrel-db" --version
# sed reads the whole list: head would leave early, and the tool would die of the closed pipe.
"$here/build/native/src/app/sentrel-db" messages | sed -n 1,5p
echo "== the quick scan, the fix and the quarantine: sentrel-cli.exe on a demo prefix with a harmless demo infection"
"$here/scripts/scan-demo.sh"
echo "== sentrel.exe, the program's windows, under Wine (on the display, or under Xvfb with a screenshot)"
"$here/scripts/gui-demo.sh"
