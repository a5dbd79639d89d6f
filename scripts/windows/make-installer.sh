#!/usr/bin/env bash
# Builds the Windows installer Varnet-<version>-setup.exe with NSIS from the folder the release
# script packed (<work>/Varnet: the programs with Qt's DLLs and plugins, Qt's German
# translations, qt.conf and the licence texts); the installer puts tembrix.exe alone into
# bin\, the folder it adds to PATH.
# Usage: scripts/windows/make-installer.sh [work folder] [output folder]
#        (defaults: build-win-release, the work folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(cd "${1:-$root/build-win-release}" && pwd)
out=${2:-$work}
pack="$work/Varnet"
if [ ! -f "$pack/varnet.exe" ] || [ ! -f "$pack/tembrix.exe" ] || [ ! -d "$pack/licenses" ]; then
  echo "make-installer: $pack lacks the programs or the licences; run scripts/windows/release.sh" >&2
  exit 1
fi
command -v makensis >/dev/null || { echo "make-installer: makensis missing (Debian package nsis)" >&2; exit 1; }
version=$(sed -n 's/^project(Varnet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "make-installer: no version in CMakeLists.txt" >&2; exit 1; }

stage="$work/installer/stage"
rm -rf "$stage"
mkdir -p "$stage/bin"
(cd "$pack" && tar cf - --exclude=./tembrix.exe .) | (cd "$stage" && tar xf -)
cp "$pack/tembrix.exe" "$stage/bin/"

# What the uninstaller removes: every installed file, then the folders, deepest first.
file_list="$work/installer/installed-files.nsh"
{
  (cd "$stage" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
    printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
  done
  (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r d; do
    printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
  done
} >"$file_list"

mkdir -p "$out"
setup="$out/Varnet-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DSTAGE="$stage" -DFILE_LIST="$file_list" \
  -DICON="$root/gui/resources/varnet.ico" -DOUTFILE="$setup" \
  "$root/packaging/windows/varnet.nsi"
echo "make-installer: $setup"
