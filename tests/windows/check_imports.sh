#!/usr/bin/env bash
# A Windows program must start on a bare Windows: it may import only the system's own DLLs.
# wine would quietly supply a missing libstdc++-6.dll or zlib1.dll, so only this catches it.
# Usage: check_imports.sh <objdump> <program.exe>
set -euo pipefail
objdump=$1
exe=$2
allowed='^(kernel32|user32|gdi32|shell32|advapi32|ole32|oleaut32|comdlg32|comctl32|shlwapi|ws2_32|msvcrt|ntdll|bcrypt|crypt32|winmm|version|imm32|dwmapi|uxtheme|userenv|netapi32|winspool\.drv|setupapi|mpr|d3d9|d3d11|dxgi|opengl32|dwrite|api-ms-win-[a-z0-9-]+|ucrtbase)(\.dll)?$'
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r')
if ! grep -qix 'kernel32.dll' <<<"$dlls"; then
  echo "no import table read from $exe" >&2
  exit 1
fi
bad=0
while read -r dll; do
  [ -n "$dll" ] || continue
  if grep -qiE "$allowed" <<<"$dll"; then
    echo "ok      $dll"
  else
    echo "FEHLT   $dll (not part of Windows)" >&2
    bad=1
  fi
done <<<"$dlls"
exit $bad
