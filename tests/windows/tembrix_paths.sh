#!/usr/bin/env bash
# tembrix.exe under wine with the paths Windows users give it: a path of more than 260
# characters, a path in the "\\?\" form, patterns written with "/", and a call in which some
# arguments name no usable path while the other files are still converted.
# Usage: tembrix_paths.sh <tembrix.exe> <fixture folder> <work folder>
set -uo pipefail
exe=$(realpath "$1")
fixture=$(realpath "$2")/priced.P86
work=$3
tmo=${VARNET_WINE_TIMEOUT:-300}
export LC_ALL=C.UTF-8 # UTF-8 arguments for wine
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

# The Windows name of a path of ours (wine shows the Linux root as drive Z:).
win() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }

fail=0
out=""
err=""
rc=0
run() {
  (cd "$work" && timeout "$tmo" wine "$exe" "$@" </dev/null >"$work/out.txt" 2>"$work/err.txt")
  rc=$?
  # Without the closing pause prompt: wine gives the program a console of its own.
  out=$(tr -d '\r' <"$work/out.txt" | grep -v -e '^$' -e '^Taste Enter zum Beenden')
  err=$(tr -d '\r' <"$work/err.txt")
}
expect() { # label, condition...
  local label=$1
  shift
  if "$@"; then
    echo "ok    $label"
  else
    echo "FAILED $label (exit code $rc)"
    echo "  stdout: $out"
    echo "  stderr: $err"
    fail=1
  fi
}
lines() { [ -z "$1" ] && echo 0 || grep -c '' <<<"$1"; }

# A path of more than 300 characters, in folders whose names stay within 255 characters.
deep="$work/$(printf 'a%.0s' {1..100})/$(printf 'b%.0s' {1..100})/$(printf 'c%.0s' {1..100})"
mkdir -p "$deep"
cp "$fixture" "$deep/LV Größe.P86"
long=$(win "$deep/LV Größe.P86")
[ ${#long} -gt 300 ] || { echo "the long path is too short: ${#long}"; exit 1; }
run "$long"
expect "a path of ${#long} characters" \
  test $rc -eq 0 -a -s "$deep/LV Größe.pdf" -a "$out" = "OK     LV Größe.P86  ->  $(win "$deep/LV Größe.pdf")"
rm -f "$deep/LV Größe.pdf"
run "$(win "$deep")\\*.p86"
expect "a pattern in that folder" test $rc -eq 0 -a -s "$deep/LV Größe.pdf"

# The "\\?\" form: its "?" makes no pattern.
mkdir -p "$work/roh"
cp "$fixture" "$work/roh/LV.P86"
run "\\\\?\\$(win "$work/roh/LV.P86")"
expect "a \\\\?\\ path" \
  test $rc -eq 0 -a -s "$work/roh/LV.pdf" -a "$out" = "OK     LV.P86  ->  \\\\?\\$(win "$work/roh/LV.pdf")"

# Patterns written with "/", relative and full.
mkdir -p "$work/schräg/sub"
cp "$fixture" "$work/schräg/sub/LV.P86"
run "schräg/sub/*.P86"
expect "a relative pattern with /" \
  test $rc -eq 0 -a -s "$work/schräg/sub/LV.pdf" -a "$out" = "OK     LV.P86  ->  $(win "$work/schräg/sub/LV.pdf")"
rm -f "$work/schräg/sub/LV.pdf"
run "Z:$work/schräg/sub/L?.p86"
expect "a full pattern with /" test $rc -eq 0 -a -s "$work/schräg/sub/LV.pdf"

# Unusable arguments fail alone, each on its own line, and the files around them convert.
mkdir -p "$work/mix"
cp "$fixture" "$work/mix/eins.P86"
cp "$fixture" "$work/mix/zwei.P86"
run "$(win "$work/mix/eins.P86")" "" "   " "$(win "$work/fehlt")\\*.P86" "$(win "$work/mix/zwei.P86")"
expect "unusable paths beside usable ones" \
  test $rc -eq 2 -a -s "$work/mix/eins.pdf" -a -s "$work/mix/zwei.pdf" \
  -a "$(lines "$out")" -eq 2 -a "$(lines "$err")" -eq 3
expect "each unusable path on its own line" \
  test "$(grep -c '^FEHLER ' <<<"$err")" -eq 3

[ $fail -eq 0 ] && rm -rf "$work"
exit $fail
