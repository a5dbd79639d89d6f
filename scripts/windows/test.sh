#!/usr/bin/env bash
# Builds tembrix.exe and the portable tests for Windows 64-bit with MinGW-w64 and runs them
# under wine. Usage: scripts/windows/test.sh [build folder]   (default: build-win)
# The wine prefix lives in the build folder; every wine call has a time limit.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-win}
mkdir -p "$build"
build=$(cd "$build" && pwd)

bash "$root/scripts/windows/build-libxml2.sh" "$build/deps"
bash "$root/scripts/windows/build-harfbuzz.sh" "$build/deps"
bash "$root/scripts/windows/build-libdeflate.sh" "$build/deps"
bash "$root/scripts/windows/build-qpdf.sh" "$build/deps"

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
# No .NET or HTML engine in the prefix: console programs need neither, and asking for them
# would stall a machine without a display.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_tmo=${VARNET_WINE_TIMEOUT:-300}

stop_wine() { timeout 60 wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== windows: creating the wine prefix"
  timeout "$wine_tmo" wineboot -i </dev/null >/dev/null 2>&1 || {
    echo "wineboot failed or timed out" >&2
    exit 1
  }
fi
# Start the wine server and wine's background processes once, detached from our output:
# otherwise they inherit the pipes of the build and of CTest, which then wait for them forever.
stop_wine
timeout 60 wineserver -w >/dev/null 2>&1 || true
(wineserver -p && timeout "$wine_tmo" wine cmd /c exit) </dev/null >/dev/null 2>&1 || {
  echo "wine does not start" >&2
  exit 1
}

# The Linux build that tembrix.exe's results are compared with (scripts/build.sh release).
linux_tembrix=${VARNET_LINUX_TEMBRIX:-}
if [ -z "$linux_tembrix" ] && [ -x "$root/build/console/tembrix" ]; then
  linux_tembrix="$root/build/console/tembrix"
fi

echo "== windows: build"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$build/deps" \
  -DVARNET_BUILD_GUI=OFF \
  -DVARNET_TEST_FOLDERS="model;platform;readers;pdf;bid" \
  -DVARNET_LINUX_TEMBRIX="$linux_tembrix" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$WINEPREFIX;$root/scripts/windows/wine-run.sh" \
  >/dev/null
cmake --build "$build"

echo "== windows: test"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout "$wine_tmo" </dev/null
