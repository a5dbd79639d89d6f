#!/usr/bin/env bash
# Sets up, checks the format of the sources, builds and runs every test: a normal build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, both under a German locale so that
# no locale leaks into output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

export LANG=de_DE.UTF-8 LC_ALL=
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== format"
bash "$root/scripts/check_format.sh"

for variant in release sanitize; do
  echo "== build: $variant"
  bash "$root/scripts/build.sh" "$variant"
  dir="$root/build"; [ "$variant" = sanitize ] && dir="$root/build-sanitize"
  echo "== test: $variant"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
done

# The Debian package, built from the release build and checked on this machine: contents,
# lintian, installed with apt, both programs run, removed without a trace.
echo "== package and check: deb"
bash "$root/scripts/package.sh" deb
version=$(sed -n 's/^project(Varnet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
bash "$root/tests/packaging/check_deb.sh" "$root/out/varnet_${version}_amd64.deb"

# Windows 64-bit: tembrix.exe and the portable tests, cross-built with MinGW-w64 and run under
# wine; tembrix.exe's results on the sample bills are compared with the release build's.
echo "== build and test: windows"
bash "$root/scripts/windows/test.sh" "$root/build-win"
