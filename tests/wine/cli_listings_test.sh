#!/usr/bin/env bash
# End-to-end test of sentrel-cli's listings under Wine, on the test prefix: a Run value
# and a file in the user's Startup folder put into the prefix show up in "startup", the
# tool itself in "processes", Wine's own services in "services"; "--json" gives the same
# as valid JSON; an argument the listings do not take is a usage error; "language" lists
# the language files beside the tool and saves the choice. What the test puts into the
# prefix is taken out again.
# Usage: cli_listings_test.sh <wine-run.sh> <sentrel-cli.exe> <scratch folder>
set -u
wine=$1 cli=$2 work=$3
# shellcheck source=SCRIPTDIR/../../scripts/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
# shellcheck source=SCRIPTDIR/cli_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
value="SentrelProbe$$"
command='C:\Probe Folder\probe.exe /tray'
"$wine" reg add "$run_key" /v "$value" /t REG_SZ /d "$command" /f >/dev/null 2>&1 || fail "cannot add the Run value"
# Asked again when a first Wine command of the session answers nothing.
host=''
read_prefix_folders && host=$host_startup
probe_file="sentrel-probe-$$.bat"
cleanup() {
  "$wine" reg delete "$run_key" /v "$value" /f >/dev/null 2>&1
  [ -n "$host" ] && rm -f "$host/$probe_file"
}
trap cleanup EXIT
if [ -n "$host" ]; then
  mkdir -p "$host" && printf '@echo off\r\n' >"$host/$probe_file"
else
  fail "the prefix has no Startup folder"
fi

run 0 startup
contains "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\$value	$command" "startup"
contains "$probe_file" "startup"
run 0 startup --json
valid_json "startup --json"
contains "\"name\": \"$value\", \"data\": \"C:\\\\Probe Folder\\\\probe.exe /tray\"" "startup --json"
contains "\"location\": \"CU\"" "startup --json"

run 0 processes
contains "sentrel-cli.exe" "processes"
run 0 processes --json
valid_json "processes --json"
contains "sentrel-cli.exe\"}" "processes --json"

run 0 services
contains "PlugPlay" "services"
run 0 services --json
valid_json "services --json"
contains "\"keyName\": \"PlugPlay\", \"state\": \"Running\"" "services --json"

run 2 startup --bogus
run 2 services --json extra

# The language choice: the build puts Languages\Deutsch.vlng beside sentrel-cli.exe.
language_key='HKCU\Software\Valdane Solutions\Sentrel Pro v4\Options'
run 0 language --list
contains "* Default" "language --list"
contains "  Deutsch.vlng" "language --list"
run 0 language deutsch
run 0 language
contains "Deutsch.vlng" "language after choosing deutsch"
"$wine" reg query "$language_key" /v Language 2>/dev/null | grep -qF "Deutsch.vlng" ||
  fail "the registry value Language does not name Deutsch.vlng"
run 2 language Missing.vlng
run 0 language Default
"$wine" reg query "$language_key" /v Language 2>/dev/null | grep -qF "Default" || fail "Default was not saved"
"$wine" reg delete "$language_key" /v Language /f >/dev/null 2>&1

[ "$failures" -eq 0 ] && echo "cli listings: all passed"
exit $((failures > 0))
