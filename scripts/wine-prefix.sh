# shellcheck shell=bash
# Sourced by the scan demo and the end-to-end tests under Wine: paths inside a Wine
# prefix of their own. The caller sets $wine to scripts/wine-run.sh and exports
# SENTREL_WINEPREFIX; the first call creates the prefix.
#   windows_path HOST_PATH      the prefix's Windows path of a host file
#   host_path WINDOWS_PATH      the host path of a Windows path inside the prefix
#   read_prefix_folders         sets temp, windir and startup (the user's temporary,
#                               Windows and Startup folders) and host_temp, host_windir,
#                               host_startup; returns 1 with a FAIL line when one is missing
#   point_at_update_server URL  the programs of the prefix update from URL ("http://host:port");
#                               without URL, from their built-in server again
: "${wine:?set wine to scripts/wine-run.sh before sourcing wine-prefix.sh}"

windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
host_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# Now and then the first Wine commands of a session answer nothing, and a prefix seems
# to lack its temporary folder; a missing folder is asked for again before it counts.
read_prefix_folders() {
  local attempt
  for attempt in 1 2 3; do
    [ "$attempt" -gt 1 ] && sleep 1
    read_prefix_folders_once && return 0
  done
  echo "FAIL: the prefix has no $missing_folder folder"
  return 1
}

# Sets missing_folder to the first folder it cannot find.
read_prefix_folders_once() {
  temp=$("$wine" cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
  windir=$("$wine" cmd /c 'echo %windir%' 2>/dev/null | tr -d '\r')
  startup=$("$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v StartUp \
            2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
  host_temp='' host_windir='' host_startup=''
  [ -n "$temp" ] && host_temp=$(host_path "$temp")
  [ -n "$windir" ] && host_windir=$(host_path "$windir")
  # The Startup folder of a new prefix is named in the registry before it exists on disk.
  [ -n "$startup" ] && host_startup=$(host_path "$startup")
  if [ -z "$host_temp" ] || [ ! -d "$host_temp" ]; then missing_folder=temporary; return 1; fi
  if [ -z "$host_windir" ] || [ ! -d "$host_windir" ]; then missing_folder=Windows; return 1; fi
  if [ -z "$host_startup" ]; then missing_folder=Startup; return 1; fi
}

# The string value under the program's Options key in HKLM (only administrators write there) that
# names the update server.
point_at_update_server() {
  local key='HKLM\Software\Valdane Solutions\Sentrel Pro\Options'
  if [ -z "${1:-}" ]; then
    "$wine" reg delete "$key" /v UpdateServer /f >/dev/null 2>&1
    return 0
  fi
  "$wine" reg add "$key" /v UpdateServer /t REG_SZ /d "$1" /f >/dev/null 2>&1
}
