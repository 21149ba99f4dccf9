#!/usr/bin/env bash
# End-to-end test of sentrel-cli's listings under Wine, on the test prefix: a Run value
# and a file in the user's Startup folder put into the prefix show up in "startup", the
# tool itself in "processes", Wine's own services in "services"; "--json" gives the same
# as valid JSON; an argument the listings do not take is a usage error; "language" lists
# the language files beside the tool and saves the choice; "autostart" lists an entry of
# each of several locations (a scheduled task, an IFEO debugger, an AppInit DLL of the
# 32-bit view, a Winlogon Shell with an extra program, a service DLL, a shell extension)
# with the image it starts, and the debugger and the task disabled and enabled again. What
# the test puts into the prefix is taken out again.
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
probe_id="SentrelProbe$$"
ifeo_key="HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\$probe_id.exe"
appinit_key='HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\Windows'
winlogon_key='HKCU\Software\Microsoft\Windows NT\CurrentVersion\Winlogon'
service_key="HKLM\\SYSTEM\\CurrentControlSet\\Services\\$probe_id"
clsid="{5E27E1A0-0000-4000-8000-0000$(printf '%08d' $$)}"
approved_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'
class_key="HKCR\\CLSID\\$clsid"
# The AppInit_DLLs value as it was, to be put back.
appinit_before=$("$wine" reg query "$appinit_key" /v AppInit_DLLs 2>/dev/null | tr -d '\r' |
                 sed -n 's/.*AppInit_DLLs *REG_SZ *//p')
appinit_existed=$("$wine" reg query "$appinit_key" /v AppInit_DLLs >/dev/null 2>&1 && echo yes)
cleanup() {
  "$wine" reg delete "$run_key" /v "$value" /f >/dev/null 2>&1
  [ -n "$host" ] && rm -f "$host/$probe_file"
  "$wine" reg delete "$ifeo_key" /f >/dev/null 2>&1
  if [ -n "$appinit_existed" ]; then
    "$wine" reg add "$appinit_key" /v AppInit_DLLs /t REG_SZ /d "$appinit_before" /f >/dev/null 2>&1
  else
    "$wine" reg delete "$appinit_key" /v AppInit_DLLs /f >/dev/null 2>&1
  fi
  "$wine" reg delete "$winlogon_key" /v Shell /f >/dev/null 2>&1
  "$wine" reg delete "$service_key" /f >/dev/null 2>&1
  "$wine" reg delete "$approved_key" /v "$clsid" /f >/dev/null 2>&1
  "$wine" reg delete "$class_key" /f >/dev/null 2>&1
  [ -n "$host_windir" ] && rm -f "$host_windir/system32/Tasks/$probe_id"
  "$wine" reg delete 'HKLM\Software\Valdane Solutions\Sentrel Pro\Disabled Autostart' /f >/dev/null 2>&1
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

# One entry of each of several autostart locations, each listed with the file it starts.
add_value() { "$wine" reg add "$@" /f >/dev/null 2>&1 || fail "cannot add the value $*"; }
add_value "$ifeo_key" /v Debugger /t REG_SZ /d 'C:\Probe\dbg.exe /x'
add_value "$appinit_key" /v AppInit_DLLs /t REG_SZ /d 'C:\Probe\init.dll'
add_value "$winlogon_key" /v Shell /t REG_SZ /d 'explorer.exe, C:\Probe\extra.exe'
add_value "$service_key" /v ImagePath /t REG_EXPAND_SZ /d '%SystemRoot%\system32\svchost.exe -k netsvcs'
add_value "$service_key" /v Type /t REG_DWORD /d 32
add_value "$service_key\\Parameters" /v ServiceDll /t REG_EXPAND_SZ /d 'C:\Probe\svc.dll'
add_value "$approved_key" /v "$clsid" /t REG_SZ /d 'Probe extension'
add_value "$class_key\\InprocServer32" /ve /t REG_SZ /d '"C:\Probe Folder\ext.dll"'
if [ -n "$host_windir" ]; then
  mkdir -p "$host_windir/system32/Tasks"
  # As the Task Scheduler writes them: UTF-16 with its byte order mark.
  python3 -c 'import sys; sys.stdout.buffer.write("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task><Actions><Exec><Command>C:\\Probe Folder\\task.exe</Command><Arguments>--now</Arguments></Exec></Actions></Task>\r\n".encode("utf-16"))' \
    >"$host_windir/system32/Tasks/$probe_id"
fi
run 0 autostart
tab=$'\t'
contains "Image hijack${tab}${ifeo_key/HKLM/HKEY_LOCAL_MACHINE}${tab}$probe_id.exe${tab}C:\Probe\dbg.exe /x${tab}C:\Probe\dbg.exe${tab}no" \
  "autostart: the IFEO debugger"
contains "AppInit_DLLs${tab}${appinit_key/HKLM/HKEY_LOCAL_MACHINE}${tab}AppInit_DLLs${tab}C:\Probe\init.dll${tab}C:\Probe\init.dll${tab}" \
  "autostart: the AppInit DLL"
contains "Winlogon${tab}${winlogon_key/HKCU/HKEY_CURRENT_USER}${tab}Shell${tab}C:\Probe\extra.exe${tab}C:\Probe\extra.exe${tab}" \
  "autostart: the extra program of the Winlogon Shell"
contains "Services${tab}${service_key/HKLM/HKEY_LOCAL_MACHINE}${tab}$probe_id${tab}%SystemRoot%\system32\svchost.exe -k netsvcs${tab}C:\Probe\svc.dll${tab}" \
  "autostart: the service DLL"
contains "Shell extension${tab}${approved_key/HKLM/HKEY_LOCAL_MACHINE}${tab}$clsid${tab}\"C:\Probe Folder\ext.dll\"${tab}C:\Probe Folder\ext.dll${tab}" \
  "autostart: the shell extension"
contains "Scheduled task${tab}C:\windows\system32\Tasks\\$probe_id${tab}\\$probe_id${tab}C:\Probe Folder\task.exe --now${tab}C:\Probe Folder\task.exe${tab}" \
  "autostart: the scheduled task"
# A bare name is looked for in the system folder, then the Windows folder: Wine has both.
contains "Winlogon${tab}${winlogon_key/HKCU/HKEY_CURRENT_USER}${tab}Shell${tab}explorer.exe${tab}C:\\windows\\" \
  "autostart: Wine's own explorer.exe, found where it is"
# The debugger and the task disabled, each set aside to the program's own place, and enabled again.
disabled_id() { sed -n 's/^Disabled as \([0-9]*\):.*/\1/p' "$work/out" | tr -d '\r'; }
run 0 autostart --disable "${ifeo_key/HKLM/HKEY_LOCAL_MACHINE}" "$probe_id.exe"
id=$(disabled_id)
"$wine" reg query "$ifeo_key" /v Debugger >/dev/null 2>&1 && fail "the disabled debugger value is still there"
run 0 autostart --disabled
contains "$id${tab}Image hijack" "autostart --disabled"
run 0 autostart --enable "$id"
"$wine" reg query "$ifeo_key" /v Debugger 2>/dev/null | grep -qF 'C:\Probe\dbg.exe /x' ||
  fail "the debugger value did not come back"
run 0 autostart --disable "C:\\windows\\system32\\Tasks\\$probe_id" "\\$probe_id"
id=$(disabled_id)
[ -e "$host_windir/system32/Tasks/$probe_id" ] && fail "the disabled task file is still there"
run 0 autostart --enable "$id"
[ -e "$host_windir/system32/Tasks/$probe_id" ] || fail "the task file did not come back"
run 0 autostart --json --verify
valid_json "autostart --json --verify"
contains "\"image\": \"C:\\\\Probe\\\\svc.dll\", \"exists\": false" "autostart --json"
run 0 autostart --csv
contains "category,location,name,launch,image,exists,md5,sha256,company,description,signature,signer" "autostart --csv"
run 2 autostart --bogus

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
