#!/usr/bin/env bash
# Builds libdeflate for Windows 64-bit as a static library from Debian's own source package:
# its library sources compiled directly, so no build system of libdeflate is needed.
# Usage: build-libdeflate.sh <prefix>   (default: build-win/deps)
# Idempotent: does nothing when the prefix already holds the library.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${1:-$root/build-win/deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
if [ -f "$prefix/lib/libdeflate.a" ] && [ -f "$prefix/include/libdeflate.h" ]; then
  echo "libdeflate for Windows: already built in $prefix"
  exit 0
fi

src=$(bash "$root/scripts/windows/apt-source.sh" libdeflate "$prefix/src")
work="$prefix/src/libdeflate-build"
mkdir -p "$work" "$prefix/lib" "$prefix/include"

triple=x86_64-w64-mingw32
objects=()
for c in "$src"/lib/*.c "$src"/lib/*/*.c; do
  o="$work/$(basename "$(dirname "$c")")-$(basename "$c" .c).o"
  "$triple-gcc-posix" -std=c99 -O2 -DNDEBUG -I"$src" -c "$c" -o "$o"
  objects+=("$o")
done
rm -f "$prefix/lib/libdeflate.a"
"$triple-ar" rcs "$prefix/lib/libdeflate.a" "${objects[@]}"
cp "$src/libdeflate.h" "$prefix/include/"
echo "libdeflate for Windows: installed in $prefix"
