#!/usr/bin/env bash
# Builds HarfBuzz with its subsetter for Windows 64-bit as one static library from Debian's own
# source package: the amalgamated harfbuzz-subset.cc holds the core and the subsetter, so no
# build system of HarfBuzz is needed. Without FreeType, GLib, ICU or the Windows text engines:
# the programs only read metrics and cut fonts down.
# Usage: build-harfbuzz.sh <prefix>   (default: build-win/deps)
# Idempotent: does nothing when the prefix already holds the library.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${1:-$root/build-win/deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
if [ -f "$prefix/lib/libharfbuzz-subset.a" ] && [ -f "$prefix/include/harfbuzz/hb-subset.h" ]; then
  echo "HarfBuzz for Windows: already built in $prefix"
  exit 0
fi

src=$(bash "$root/scripts/windows/apt-source.sh" harfbuzz "$prefix/src")
work="$prefix/src/harfbuzz-build"
mkdir -p "$work" "$prefix/lib" "$prefix/include/harfbuzz"

triple=x86_64-w64-mingw32
"$triple-g++-posix" -std=c++17 -O2 -DNDEBUG -fno-exceptions -fno-rtti \
  -fno-threadsafe-statics -w -c "$src/src/harfbuzz-subset.cc" -o "$work/harfbuzz-subset.o"
rm -f "$prefix/lib/libharfbuzz-subset.a"
"$triple-ar" rcs "$prefix/lib/libharfbuzz-subset.a" "$work/harfbuzz-subset.o"
# The public headers, as an installed HarfBuzz lays them out.
for h in "$src"/src/hb.h "$src"/src/hb-*.h; do
  case "$(basename "$h")" in
    hb-*-private.h | hb-*.hh) continue ;;
  esac
  cp "$h" "$prefix/include/harfbuzz/"
done
echo "HarfBuzz for Windows: installed in $prefix"
