#!/usr/bin/env bash
# Builds the Windows 64-bit release: Qt 6 base for MinGW-w64 from Debian's qt6-base source,
# then varnet.exe and tembrix.exe, and packs a folder with the programs, the Qt DLLs, the
# plugin folders platforms/ and styles/, Qt's German translations and the licence texts (plus
# a zip of it); then builds the installer Varnet-<version>-setup.exe and checks it under wine.
# Usage: scripts/windows/release.sh [work folder]   (default: build-win-release)
# Not run by CI: building Qt takes about 40 minutes on two cores. Steps that are done already
# (libxml2, Qt) are skipped on a second run.
#
# Checking the result under wine: README.md, "Windows builds", has the commands (offscreen
# and under Xvfb). Wine drops variables that begin with QT_, so they are passed as
# WINEQT_...; the native Windows platform plugin can hang at exit without a display, so
# every wine call has a time limit.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build-win-release}
mkdir -p "$work"
work=$(cd "$work" && pwd)
jobs=$(nproc)
start=$(date +%s)

# Host tools of the same Qt version (moc, rcc, uic) come from Debian's own packages.
need=(qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
      binutils-mingw-w64-x86-64 dpkg-dev fonts-liberation2 fonts-dejavu-core)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

toolchain="$root/cmake/mingw-w64-x86_64.cmake"
deps="$work/deps"
qt="$work/qt6"
bash "$root/scripts/windows/build-libxml2.sh" "$deps"
bash "$root/scripts/windows/build-harfbuzz.sh" "$deps"
bash "$root/scripts/windows/build-libdeflate.sh" "$deps"
bash "$root/scripts/windows/build-qpdf.sh" "$deps"

# Qt 6 base: Widgets and the GUI it needs, nothing else. Freetype is the bundled one, so
# that the offscreen platform draws text; tablet events are off because Debian's repacked
# source lacks their headers. Qt's DLLs and plugins take the GCC runtime in statically (the
# plugins are modules, with linker flags of their own).
if [ ! -f "$qt/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
  src=$(bash "$root/scripts/windows/apt-source.sh" qt6-base "$work/src")
  echo "== release: configuring Qt from $src"
  cmake -S "$src" -B "$work/qt-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$qt" \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -static-libstdc++" \
    -DCMAKE_MODULE_LINKER_FLAGS="-static-libgcc -static-libstdc++" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_icu=OFF \
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_fontconfig=OFF \
    -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_testlib=ON \
    >"$work/qt-configure.log"
  echo "== release: building Qt (about 40 minutes on two cores)"
  # Niced, so that builds and checks running beside it stay responsive.
  nice -n 10 cmake --build "$work/qt-build" -j "$jobs" >"$work/qt-build.log"
  cmake --install "$work/qt-build" >"$work/qt-install.log"
fi

echo "== release: building varnet.exe and tembrix.exe"
cmake -S "$root" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$deps;$qt" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DVARNET_BUILD_TESTS=OFF -DVARNET_BUILD_GUI=ON \
  >"$work/varnet-configure.log"
cmake --build "$work/build" -j "$jobs" --target varnet tembrix

# The folder a user unpacks: programs, Qt DLLs, platform and style plugins.
pack="$work/Varnet"
rm -rf "$pack"
mkdir -p "$pack/platforms" "$pack/styles"
cp "$work/build/gui/varnet.exe" "$work/build/console/tembrix.exe" "$pack/"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$pack/platforms/"
cp "$qt"/plugins/styles/*.dll "$pack/styles/" 2>/dev/null || true
# Every DLL the programs and plugins import that Windows does not have, found among Qt's
# and MinGW's: repeated until nothing new is added.
objdump=x86_64-w64-mingw32-objdump
source "$root/scripts/windows/system-dlls.sh"
search=("$qt/bin" "/usr/lib/gcc/x86_64-w64-mingw32/12-posix" "/usr/x86_64-w64-mingw32/lib")
changed=1
while [ $changed -eq 1 ]; do
  changed=0
  while IFS= read -r dll; do
    grep -qiE "$system_dll_pattern" <<<"$dll" && continue
    [ -f "$pack/$dll" ] && continue
    found=""
    for d in "${search[@]}"; do
      [ -f "$d/$dll" ] && found="$d/$dll" && break
    done
    if [ -z "$found" ]; then
      echo "release: $dll is needed but was not found" >&2
      exit 1
    fi
    cp "$found" "$pack/"
    changed=1
  done < <(find "$pack" -iname '*.exe' -o -iname '*.dll' | while read -r f; do
             "$objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p'
           done | tr -d '\r' | sort -u)
done
bash "$root/scripts/windows/add-package-files.sh" "$pack" "$work"
(cd "$work" && rm -f Varnet-win64.zip && cmake -E tar cf Varnet-win64.zip --format=zip Varnet)

# The installer, then its check under wine: silent install for all users and per user, the
# file types, PATH, varnet.exe converting a bill, the uninstaller removing files and keys.
echo "== release: installer"
version=$(sed -n 's/^project(Varnet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
bash "$root/scripts/windows/make-installer.sh" "$work"
bash "$root/scripts/windows/check-installer.sh" "$work/Varnet-$version-setup.exe" "$work/installer-check"
echo "== release: $pack, $work/Varnet-win64.zip and $work/Varnet-$version-setup.exe in" \
  "$(( ($(date +%s) - start) / 60 )) minutes"
