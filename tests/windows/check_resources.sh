#!/usr/bin/env bash
# tembrix.exe carries version information and a manifest (long paths, UTF-8 code page), and
# in a release build, no symbols.
# Usage: check_resources.sh <objdump> <program.exe> <version> [stripped]
set -uo pipefail
objdump=$1
exe=$2
version=$3
stripped=${4:-}
fail=0
check() { # label, condition...
  local label=$1
  shift
  if "$@"; then echo "ok      $label"; else echo "FEHLT   $label" >&2; fail=1; fi
}
headers=$("$objdump" -p "$exe")
resources=$(sed -n '/Resource Directory/,$p' <<<"$headers")
# The type table's entries: 0x10 = version information, 0x18 = manifest.
check "resource: version information" grep -qE 'Entry: ID: 0x0*10,' <<<"$resources"
check "resource: manifest" grep -qE 'Entry: ID: 0x0*18,' <<<"$resources"
# The manifest is stored as it is written; the version strings as UTF-16.
text=$(LC_ALL=C strings -n 8 "$exe")
wide=$(LC_ALL=C strings -n 4 -e l "$exe")
check "manifest: longPathAware" grep -q '<longPathAware[^>]*>true</longPathAware>' <<<"$text"
check "manifest: UTF-8 code page" grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' <<<"$text"
check "version $version" grep -qx "$version" <<<"$wide"
check "file name tembrix.exe" grep -qx 'tembrix.exe' <<<"$wide"
[ "$stripped" = stripped ] && check "no symbol table" bash -c "'$objdump' -t '$exe' | grep -q 'no symbols'"
exit $fail
