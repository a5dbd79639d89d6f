#!/usr/bin/env bash
# Builds qpdf's library for Windows 64-bit as a static library from Debian's own source
# packages, with the one library it cannot go without, libjpeg (libjpeg-turbo, also static,
# without SIMD, TurboJPEG and tools); zlib is MinGW-w64's static one (libz-mingw-w64-dev).
# qpdf uses its own crypto only (no GnuTLS, no OpenSSL) and is built without its programs,
# tests, examples and manual: only the targets the bid reading links are compiled.
# Usage: build-qpdf.sh <prefix>   (default: build-win/deps)
# Idempotent: does nothing when the prefix already holds the library.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${1:-$root/build-win/deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
if [ -f "$prefix/lib/libqpdf.a" ] && [ -f "$prefix/include/qpdf/QPDF.hh" ] &&
   [ -f "$prefix/lib/cmake/qpdf/qpdfConfig.cmake" ]; then
  echo "qpdf for Windows: already built in $prefix"
  exit 0
fi

toolchain="$root/cmake/mingw-w64-x86_64.cmake"
sysroot=/usr/x86_64-w64-mingw32
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Neither build may pick up a Linux library through pkg-config: every dependency is named
# by its path below.
export PKG_CONFIG_LIBDIR="$prefix/src/no-pkgconfig" PKG_CONFIG_PATH=""

if [ ! -f "$prefix/lib/libjpeg.a" ] || [ ! -f "$prefix/include/jpeglib.h" ]; then
  src=$(bash "$root/scripts/windows/apt-source.sh" libjpeg-turbo "$prefix/src")
  work="$prefix/src/libjpeg-build"
  cmake -S "$src" -B "$work" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -Wno-dev \
    >"$prefix/src/libjpeg-configure.log"
  cmake --build "$work" --target jpeg-static >"$prefix/src/libjpeg-build.log"
  # Installed by hand: the project's install step wants its programs built as well.
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$work/libjpeg.a" "$prefix/lib/"
  cp "$work/jconfig.h" "$src/jerror.h" "$src/jmorecfg.h" "$src/jpeglib.h" "$prefix/include/"
fi

src=$(bash "$root/scripts/windows/apt-source.sh" qpdf "$prefix/src")
work="$prefix/src/qpdf-build"
# qpdf's configure checks link with "Advapi32", as Windows writes it; MinGW's library is
# libadvapi32.a, and on Linux the case matters: without this name every check fails.
names="$prefix/src/qpdf-link-names"
mkdir -p "$names"
ln -sf "$sysroot/lib/libadvapi32.a" "$names/libAdvapi32.a"
cmake -S "$src" -B "$work" -G Ninja "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++ -L$names" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
  -DUSE_IMPLICIT_CRYPTO=OFF -DREQUIRE_CRYPTO_NATIVE=ON -DDEFAULT_CRYPTO=native \
  -DBUILD_DOC=OFF -DINSTALL_EXAMPLES=OFF -DINSTALL_MANUAL=OFF \
  -DZLIB_H_PATH="$sysroot/include" -DZLIB_LIB_PATH="$sysroot/lib/libz.a" \
  -DLIBJPEG_H_PATH="$prefix/include" -DLIBJPEG_LIB_PATH="$prefix/lib/libjpeg.a" \
  >"$prefix/src/qpdf-configure.log"
cmake --build "$work" --target libqpdf >"$prefix/src/qpdf-build.log"
rm -f "$prefix/src/qpdf-install.log"
# The library, its headers ("dev") and its CMake package (no component of its own); the
# programs were never built.
for component in dev Unspecified; do
  cmake --install "$work" --component "$component" >>"$prefix/src/qpdf-install.log"
done
echo "qpdf for Windows: installed in $prefix"
