#!/usr/bin/env bash
# `cmake --install` into a scratch prefix leaves a desktop that opens GAEB bills with Varnet:
# the install step has updated the MIME database and the desktop entries' cache there, so
# xdg-mime names varnet.desktop as the default of each GAEB type and the MIME database maps
# the extensions to them. The manual pages and the licence are installed too.
# Usage: check_install_prefix.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch.log" 2>&1 || { cat "$scratch.log" >&2; exit 1; }
fail() { echo "check_install_prefix: $*" >&2; exit 1; }

for f in bin/tembrix bin/varnet share/applications/varnet.desktop \
         share/mime/packages/varnet-gaeb.xml share/icons/hicolor/48x48/apps/varnet.png \
         share/man/de/man1/tembrix.1.gz share/doc/varnet/copyright; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
desktop-file-validate "$prefix/share/applications/varnet.desktop" || fail "desktop entry invalid"

# Only this prefix counts: no user settings, no system folders.
query_default() {
  env -i PATH="$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
    XDG_CONFIG_HOME="$scratch/home/config" XDG_CONFIG_DIRS="$scratch/home/config" \
    XDG_DATA_DIRS="$prefix/share" xdg-mime query default "$1"
}
for type in application/x-gaeb-xml application/x-gaeb2000 application/x-gaeb90; do
  default=$(query_default "$type")
  [ "$default" = varnet.desktop ] || fail "default for $type: '$default'"
done
for pair in x83:application/x-gaeb-xml p83:application/x-gaeb2000 d83:application/x-gaeb90; do
  grep -q ":${pair#*:}:\*\.${pair%%:*}$" "$prefix/share/mime/globs2" ||
    fail "the MIME database does not map *.${pair%%:*} to ${pair#*:}"
done
echo "check_install_prefix: $prefix opens GAEB bills with varnet.desktop"
