#!/usr/bin/env bash
# Makes the Windows installer (an MSI, built on Linux with wixl) and a portable zip of the
# same program folder, from a Windows build:
#   Program Files\Sentrel Pro\  sentrel.exe, sentrel-cli.exe, files.dat, RegBase.rgk and
#                               the Languages folder when the build has one;
#   a Start-menu shortcut with the program icon, and an entry in Programs and Features with
#   the version and the icon. A newer package replaces an older one in place; uninstalling
#   removes what was installed and leaves what the program wrote there itself (the
#   Quarantine folder, Quarantine.info, Information.txt).
# With a key and a certificate, both programs and the MSI are signed (Authenticode, with
# osslsigncode); without them the package is unsigned and the script says so.
#
#   scripts/package.sh [--build DIR] [--database FILE] [--output DIR] [--version X.Y.Z]
#                      [--key KEY.pem --cert CERT.pem [--pass PASSWORD]]
# Defaults: the build/win64 build, build/native/files.dat, build/package, the version of
# the program's version record (src/app/sentrel.rc).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build="$here/build/win64"
database="$here/build/native/files.dat"
output="$here/build/package"
version=""
key=""
cert=""
pass=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --database) database=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --cert) cert=$2; shift 2 ;;
    --pass) pass=$2; shift 2 ;;
    *) echo "package.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if { [ -n "$key" ] && [ -z "$cert" ]; } || { [ -z "$key" ] && [ -n "$cert" ]; }; then
  echo "package.sh: --key and --cert go together" >&2
  exit 2
fi
if [ -z "$version" ]; then
  version=$(sed -n 's/.*VALUE "ProductVersion", "\([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$here/src/app/sentrel.rc" | head -n 1)
fi
if ! [[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "package.sh: the version must be X.Y.Z, not '$version'" >&2
  exit 2
fi
for tool in wixl zip; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done

app="$build/src/app"
for file in "$app/sentrel.exe" "$app/sentrel-cli.exe" "$app/RegBase.rgk" "$app/sentrel.ico" "$database"; do
  [ -f "$file" ] || { echo "package.sh: $file is missing (build it first: scripts/build.sh native win64)" >&2; exit 1; }
done
# The 64-bit build installs into the 64-bit Program Files, the 32-bit one into the other.
arch=x64
programFiles=ProgramFiles64Folder
if grep -q 'i686' "$build/CMakeCache.txt" 2>/dev/null; then
  arch=x86
  programFiles=ProgramFilesFolder
fi

mkdir -p "$output"
output=$(cd "$output" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/Sentrel Pro"
mkdir -p "$stage"
cp "$app/sentrel.exe" "$app/sentrel-cli.exe" "$app/RegBase.rgk" "$stage/"
cp "$database" "$stage/files.dat"
languages=""
if [ -d "$app/Languages" ]; then
  mkdir -p "$stage/Languages"
  cp "$app/Languages/"* "$stage/Languages/" 2>/dev/null || true
  languages="$stage/Languages"
fi

sign() {
  local file=$1
  osslsigncode sign -certs "$cert" -key "$key" ${pass:+-pass "$pass"} -n "Sentrel Pro" -h sha256 \
    -in "$file" -out "$file.signed" >/dev/null
  mv "$file.signed" "$file"
}
signing=0
if [ -n "$key" ]; then
  command -v osslsigncode >/dev/null || { echo "package.sh: osslsigncode is missing (run scripts/setup.sh)" >&2; exit 1; }
  signing=1
  sign "$stage/sentrel.exe"
  sign "$stage/sentrel-cli.exe"
fi

# Component GUIDs stay the same from version to version (derived from the file's place),
# so an upgrade recognises each file; the product code is new for every package.
guid() { python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1])).upper())' "$1"; }
escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }
upgradeCode=$(guid "https://sentrel.example/pro/upgrade-code")

# wixl takes the files by paths relative to the folder it runs in (the work folder).
fileComponent() {
  local id=$1 path=${2#"$work/"} name
  name=$(escape "$(basename "$path")")
  cat <<WXS
          <Component Id="$id" Guid="$(guid "https://sentrel.example/pro/$arch/$id")" Win64="$([ $arch = x64 ] && echo yes || echo no)">
            <File Id="$id" Name="$name" Source="$(escape "$path")" KeyPath="yes"/>
          </Component>
WXS
}

{
  cat <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Sentrel Pro" Language="1033" Version="$version" Manufacturer="Valdane Solutions"
           UpgradeCode="$upgradeCode">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Sentrel Pro $version" Manufacturer="Valdane Solutions"/>
    <Media Id="1" Cabinet="sentrel.cab" EmbedCab="yes"/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of Sentrel Pro is already installed."/>
    <Icon Id="SentrelIcon.exe" SourceFile="sentrel.ico"/>
    <Property Id="ARPPRODUCTICON" Value="SentrelIcon.exe"/>
    <Property Id="ARPCONTACT" Value="Valdane Solutions"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="$programFiles">
        <Directory Id="INSTALLDIR" Name="Sentrel Pro">
WXS
  fileComponent SentrelExe "$stage/sentrel.exe"
  fileComponent SentrelCliExe "$stage/sentrel-cli.exe"
  fileComponent FilesDat "$stage/files.dat"
  fileComponent RegBaseRgk "$stage/RegBase.rgk"
  if [ -n "$languages" ]; then
    echo '          <Directory Id="LanguagesDir" Name="Languages">'
    index=0
    for file in "$languages"/*; do
      [ -f "$file" ] || continue
      index=$((index + 1))
      fileComponent "Language$index" "$file"
    done
    echo '          </Directory>'
  fi
  cat <<WXS
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Directory Id="ProgramMenuDir" Name="Sentrel Pro">
          <Component Id="StartMenuShortcut" Guid="$(guid "https://sentrel.example/pro/$arch/StartMenuShortcut")">
            <Shortcut Id="SentrelShortcut" Name="Sentrel Pro" Description="Find and remove malware"
                      Target="[INSTALLDIR]sentrel.exe" WorkingDirectory="INSTALLDIR" Icon="SentrelIcon.exe"/>
            <RemoveFolder Id="RemoveProgramMenuDir" On="uninstall"/>
            <RegistryValue Root="HKCU" Key="Software\\Valdane Solutions\\Sentrel Pro\\Installer" Name="StartMenuShortcut"
                           Type="integer" Value="1" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Complete" Level="1">
      <ComponentRef Id="SentrelExe"/>
      <ComponentRef Id="SentrelCliExe"/>
      <ComponentRef Id="FilesDat"/>
      <ComponentRef Id="RegBaseRgk"/>
      <ComponentRef Id="StartMenuShortcut"/>
WXS
  if [ -n "$languages" ]; then
    for ((i = 1; i <= index; i++)); do echo "      <ComponentRef Id=\"Language$i\"/>"; done
  fi
  cat <<WXS
    </Feature>
  </Product>
</Wix>
WXS
} >"$work/sentrel.wxs"

base="sentrel-pro-$version-$arch"
msi="$output/$base.msi"
zipFile="$output/$base-portable.zip"
rm -f "$msi" "$zipFile"
cp "$app/sentrel.ico" "$work/sentrel.ico"
(cd "$work" && wixl --arch "$arch" -o "$msi" sentrel.wxs)
if [ $signing -eq 1 ]; then
  sign "$msi"
fi
(cd "$work" && zip -q -r "$zipFile" "Sentrel Pro")

echo "package.sh: $msi"
echo "package.sh: $zipFile"
if [ $signing -eq 1 ]; then
  echo "package.sh: sentrel.exe, sentrel-cli.exe and the MSI are signed with $(basename "$cert")"
else
  echo "package.sh: unsigned: no --key and --cert were given, so Windows will name no publisher"
fi
