#!/usr/bin/env bash
# The installer round trip under Wine, on a prefix of its own. scripts/package.sh builds
# an older package unsigned and the current one signed with a throw-away certificate made
# here; the signatures of the MSI and of both programs inside it are verified. The older
# package installs (files, Start-menu shortcut with the icon, Programs and Features entry),
# the installed sentrel-cli.exe scans and writes a quarantine and a report, the newer one
# replaces it in place (one entry, the newer version, the quarantine still there), and the
# uninstall removes what was installed and leaves what the program wrote. The program icon
# is read back from sentrel.exe with wrestool.
# Usage: package_test.sh <wine-run.sh> <package.sh> <win64 build folder> <sentrel-db.exe> <sample source> <scratch>
set -u
wine=$1 package=$2 build=$3 db=$4 source=$5 work=$6
rm -rf "$work" && mkdir -p "$work"
export SENTREL_WINEPREFIX="$work/prefix"
# shellcheck source=SCRIPTDIR/../../scripts/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { if eval "$1"; then echo "[ ok ] $2"; else fail "$2"; fi; }

# The older version is one below the current: whatever the current is, the upgrade is real.
current=$(sed -n 's/.*VALUE "ProductVersion", "\([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../src/app/sentrel.rc" | head -n 1)
older="$(( ${current%%.*} - 1 )).9.0"

# The database the package carries, packed by the maintainer's tool.
"$wine" "$db" pack "$(windows_path "$source")" "$(windows_path "$work/files.dat")" >/dev/null 2>&1 ||
  fail "cannot pack the sample database"

# A throw-away code signing certificate.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Sentrel Pro test signing" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1 ||
  fail "openssl cannot make a certificate"

bash "$package" --build "$build" --database "$work/files.dat" --output "$work/old" --version "$older" \
  >"$work/old.log" 2>&1 || fail "package.sh $older: $(cat "$work/old.log")"
check 'grep -q "^package.sh: unsigned" "$work/old.log"' "without a key the package is unsigned and says so"
bash "$package" --build "$build" --database "$work/files.dat" --output "$work/new" --key "$work/key.pem" \
  --cert "$work/cert.pem" >"$work/new.log" 2>&1 || fail "package.sh signed: $(cat "$work/new.log")"
old_msi=$(ls "$work"/old/*.msi 2>/dev/null | head -n 1)
new_msi=$(ls "$work"/new/*.msi 2>/dev/null | head -n 1)
check '[ -f "$old_msi" ] && [ -f "$new_msi" ] && ls "$work"/new/*-portable.zip >/dev/null 2>&1' \
  "both MSI files and the portable zip are made"
check 'unzip -l "$work"/new/*-portable.zip | grep -q "Sentrel Pro/sentrel-cli.exe"' "the zip holds the program folder"

check 'msiinfo export "$new_msi" Property | grep -q "^ARPPRODUCTICON	SentrelIcon.exe" &&
       msiinfo export "$new_msi" Icon | grep -q "^SentrelIcon.exe"' "Programs and Features gets the program icon"
check 'msiinfo export "$new_msi" Upgrade | grep -q WIX_UPGRADE_DETECTED' "the package replaces older versions"

verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }
check 'verify "$new_msi"' "the signed MSI verifies against the certificate"
check '! verify "$old_msi"' "the unsigned MSI does not"
mkdir -p "$work/extracted"
(cd "$work/extracted" && msiextract "$new_msi" >/dev/null 2>&1)
for program in sentrel.exe sentrel-cli.exe; do
  found=$(find "$work/extracted" -name "$program" | head -n 1)
  check '[ -n "$found" ] && verify "$found"' "$program inside the MSI is signed and verifies"
done

# The program icon, read back from the executable.
exe="$build/src/app/sentrel.exe"
check 'wrestool -l "$exe" | grep -q "type=14 --name=.MAINICON."' "sentrel.exe holds the icon group MAINICON"
wrestool -x -t 14 -n MAINICON "$exe" >"$work/icon.ico" 2>/dev/null
for size in 16 24 32 48 256; do
  check 'icotool -l "$work/icon.ico" | grep -q -- "--width=$size --height=$size --bit-depth=32"' "the icon has $size px"
done

# Install the older package.
wine_files=$(host_path 'C:\Program Files')
installed="$wine_files/Sentrel Pro"
"$wine" msiexec /i "$(windows_path "$old_msi")" /qn >"$work/install.log" 2>&1
check '[ -f "$installed/sentrel.exe" ] && [ -f "$installed/sentrel-cli.exe" ] && [ -f "$installed/files.dat" ] &&
       [ -f "$installed/RegBase.rgk" ]' "msiexec /i installs the program folder under Program Files"
# Wine puts a per-machine shortcut into the user's Start menu; Windows into the common one.
shortcut=$(find "$SENTREL_WINEPREFIX/drive_c" -path '*Start Menu/Programs/Sentrel Pro/Sentrel Pro.lnk' | head -n 1)
check '[ -n "$shortcut" ] && [ -f "$shortcut" ]' "the Start-menu shortcut is there"
has_icon() {
  python3 -c 'import sys; b = open(sys.argv[1], "rb").read().lower(); n = b"sentrelicon.exe"
sys.exit(0 if n in b or n.decode().encode("utf-16-le") in b else 1)' "$1"
}
check 'has_icon "$shortcut"' "the shortcut carries the program icon"

# One line per Programs and Features entry of the product: its version, and "icon" when it
# names one.
uninstall_entries() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { if (name == "Sentrel Pro") print version icon; name = ""; version = ""; icon = "" }
         $1 == "DisplayName" { name = substr($0, index($0, "REG_SZ") + 10) }
         $1 == "DisplayVersion" { version = $3 }
         $1 == "DisplayIcon" { icon = " icon" }
         END { if (name == "Sentrel Pro") print version icon }'
}
entries=$(uninstall_entries)
check '[ "$entries" = "$older icon" ] || [ "$entries" = "$older" ]' "Programs and Features lists $older ($entries)"

# The installed console tool scans, quarantines a file by hand and writes its report.
cli="C:\\Program Files\\Sentrel Pro\\sentrel-cli.exe"
"$wine" "$cli" scan >"$work/scan.out" 2>&1
code=$?
check '[ $code -eq 0 ] || [ $code -eq 1 ]' "the installed sentrel-cli.exe scans (exit $code): $(tail -n 2 "$work/scan.out")"
check 'grep -q "^Database: " "$work/scan.out"' "with the installed database"
printf 'harmless file kept in the quarantine\r\n' >"$work/keep.txt"
"$wine" "$cli" quarantine add "$(windows_path "$work/keep.txt")" >"$work/q.out" 2>&1 ||
  fail "quarantine add: $(cat "$work/q.out")"
"$wine" "$cli" report --no-scan --no-services >"$work/r.out" 2>&1 || fail "report: $(cat "$work/r.out")"
check '[ -d "$installed/Quarantine" ] && [ -f "$installed/Quarantine.info" ] && [ -f "$installed/Information.txt" ]' \
  "the program wrote its quarantine and report beside itself"

# The newer package replaces the older in place.
"$wine" msiexec /i "$(windows_path "$new_msi")" /qn >"$work/upgrade.log" 2>&1
entries=$(uninstall_entries)
check '[ "$(wc -l <<<"$entries")" -eq 1 ] && [[ "$entries" == "$current"* ]]' \
  "after the upgrade one entry, version $current ($entries)"
check 'osslsigncode verify -CAfile "$work/cert.pem" -in "$installed/sentrel.exe" >/dev/null 2>&1' \
  "the installed sentrel.exe is the newer, signed one"
check '[ -f "$installed/Quarantine.info" ] && [ -f "$installed/Information.txt" ]' "the upgrade keeps the quarantine"

# Uninstall.
"$wine" msiexec /x "$(windows_path "$new_msi")" /qn >"$work/uninstall.log" 2>&1
check '[ ! -e "$installed/sentrel.exe" ] && [ ! -e "$installed/sentrel-cli.exe" ] && [ ! -e "$installed/files.dat" ] &&
       [ ! -e "$installed/RegBase.rgk" ]' "msiexec /x removes the installed files"
check '[ -n "$shortcut" ] && [ ! -e "$shortcut" ]' "and the shortcut"
check '[ -z "$(uninstall_entries)" ]' "and the Programs and Features entry"
check '[ -f "$installed/Quarantine.info" ] && [ -n "$(ls "$installed/Quarantine" 2>/dev/null)" ] &&
       [ -f "$installed/Information.txt" ]' "the quarantine and the report are left"

/usr/lib/wine/wineserver -k >/dev/null 2>&1
echo "package_test: $failures failed check(s)"
[ "$failures" -eq 0 ]
