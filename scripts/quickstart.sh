#!/usr/bin/env bash
# Sets up, builds, and converts the bundled example bill into a PDF in build/example/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" release
tembrix="$root/build/console/tembrix"
mkdir -p "$root/build/example"
# An unpriced bill: the PDF is a form in which a bidder can type unit prices.
"$tembrix" "$root/examples/anbau_gemeindehaus.P83" -o "$root/build/example/anbau_gemeindehaus.pdf"
ls -l "$root/build/example/anbau_gemeindehaus.pdf"
