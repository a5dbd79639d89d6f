#!/usr/bin/env bash
# Builds libxml2 for Windows 64-bit as a static library from Debian's own source package.
# Usage: build-libxml2.sh <prefix>   (default: build-win/deps)
# Without iconv, zlib, lzma, http, ftp, python, modules and tests; the Windows code pages reach
# libxml2 through encoding handlers that the program registers itself.
# Idempotent: does nothing when the prefix already holds the library.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${1:-$root/build-win/deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
if [ -f "$prefix/lib/libxml2.a" ] && [ -f "$prefix/include/libxml2/libxml/parser.h" ]; then
  echo "libxml2 for Windows: already built in $prefix"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# apt-get source needs deb-src entries; add ones that mirror the machine's deb entries.
have_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
if ! have_src; then
  echo "libxml2 for Windows: adding deb-src entries"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -qE '^Types:.*\bdeb\b' "$f" || continue
    out=/etc/apt/sources.list.d/varnet-src-$(basename "$f")
    sed -E 's/^Types:.*/Types: deb-src/' "$f" | "${sudo_cmd[@]}" tee "$out" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/varnet-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi

work="$prefix/src"
mkdir -p "$work"
src=$(find "$work" -maxdepth 1 -type d -name 'libxml2-*' | head -n 1)
if [ -z "$src" ]; then
  (cd "$work" && apt-get source -qq libxml2 >/dev/null)
  src=$(find "$work" -maxdepth 1 -type d -name 'libxml2-*' | head -n 1)
fi
[ -n "$src" ] || { echo "libxml2 for Windows: source package not unpacked" >&2; exit 1; }

cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF \
  -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
  -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_LZMA=OFF \
  -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_MODULES=OFF \
  -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF \
  >"$work/configure.log"
cmake --build "$work/build" >"$work/build.log"
cmake --install "$work/build" >"$work/install.log"
echo "libxml2 for Windows: installed in $prefix"
