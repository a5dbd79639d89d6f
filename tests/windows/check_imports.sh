#!/usr/bin/env bash
# A Windows program must start on a bare Windows: it may import only the system's own DLLs.
# wine would quietly supply a missing libstdc++-6.dll or zlib1.dll, so only this catches it.
# Usage: check_imports.sh <objdump> <program.exe>
set -euo pipefail
objdump=$1
exe=$2
source "$(dirname "$0")/../../scripts/windows/system-dlls.sh"
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r')
if ! grep -qix 'kernel32.dll' <<<"$dlls"; then
  echo "no import table read from $exe" >&2
  exit 1
fi
bad=0
while read -r dll; do
  [ -n "$dll" ] || continue
  if grep -qiE "$system_dll_pattern" <<<"$dll"; then
    echo "ok      $dll"
  else
    echo "FEHLT   $dll (not part of Windows)" >&2
    bad=1
  fi
done <<<"$dlls"
exit $bad
