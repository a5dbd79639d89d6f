#!/usr/bin/env bash
# Sets up, builds, and converts the bundled example bill into a PDF beside it in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" release
tembrix="$root/build/console/tembrix"
if [ -x "$tembrix" ]; then
  mkdir -p "$root/build/example"
  "$tembrix" "$root"/examples/*.P83 -o "$root/build/example"
  ls -l "$root"/build/example/*.pdf
fi
