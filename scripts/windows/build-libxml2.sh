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

src=$(bash "$root/scripts/windows/apt-source.sh" libxml2 "$prefix/src")
work="$prefix/src"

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
