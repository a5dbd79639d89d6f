#!/usr/bin/env bash
# Builds the installable packages into out/:
#   scripts/package.sh deb       out/varnet_<version>_amd64.deb, from the release build in build/
#   scripts/package.sh windows   out/Varnet-<version>-setup.exe and out/Varnet-<version>-win64.zip,
#                                through scripts/windows/release.sh (Qt's first build takes
#                                about 45 minutes; the installer is checked under wine there)
#   scripts/package.sh           both
# The version is project(VERSION …) in CMakeLists.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/out"
version=$(sed -n 's/^project(Varnet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
what=${1:-all}

build_deb() {
  bash "$root/scripts/build.sh" release
  rm -rf "$root/build/packages"
  (cd "$root/build" && cpack -G DEB >/dev/null)
  mkdir -p "$out"
  cp "$root/build/packages/varnet_${version}_amd64.deb" "$out/"
  echo "package: $out/varnet_${version}_amd64.deb"
}

build_windows() {
  local work="$root/build-win-release"
  bash "$root/scripts/windows/release.sh" "$work"
  mkdir -p "$out"
  cp "$work/Varnet-$version-setup.exe" "$out/"
  cp "$work/Varnet-win64.zip" "$out/Varnet-$version-win64.zip"
  echo "package: $out/Varnet-$version-setup.exe and $out/Varnet-$version-win64.zip"
}

case "$what" in
  deb) build_deb ;;
  windows) build_windows ;;
  all) build_deb; build_windows ;;
  *) echo "Aufruf: scripts/package.sh [deb|windows]" >&2; exit 2 ;;
esac
