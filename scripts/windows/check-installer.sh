#!/usr/bin/env bash
# Checks the Windows installer under wine, in a fresh wine prefix: a silent install for all
# users (/S), the files, the Start-menu entry, the registry keys of the file associations, of
# "Apps und Features" and of PATH, tembrix.exe from a new console through PATH, varnet.exe
# from the installed folder converting a bill given on its command line and a bill opened
# through its association, then the silent uninstaller removing files and keys. The same
# for a per-user install (/CurrentUser).
# Usage: scripts/windows/check-installer.sh <Varnet-version-setup.exe> <work folder> [bill]
# The bill defaults to the first X83 in $VARNET_CORPUS, else to the example bill.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)
version=$(sed -n 's/^project(Varnet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
bill=${3:-}
if [ -z "$bill" ] && [ -n "${VARNET_CORPUS:-}" ]; then
  bill=$(find "$VARNET_CORPUS" -maxdepth 1 -iname '*.x83' | sort | head -n 1)
fi
bill=${bill:-$root/examples/anbau_gemeindehaus.P83}

export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
export LC_ALL=C.UTF-8
rm -rf "$WINEPREFIX" "$work/bills"
fail() { echo "check-installer: $*" >&2; timeout 30 wineserver -k 2>/dev/null || true; exit 1; }
win() { local limit=$1; shift; timeout --kill-after=10 "$limit" wine "$@"; }
# wine prints Windows paths for Unix ones and back.
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
unixpath() { timeout 60 winepath -u "$1" 2>/dev/null | tr -d '\r'; }
# The data of one registry value ("" for the default), empty when the key or value is missing.
reg_value() {
  local out
  if [ -z "$2" ]; then
    out=$(timeout 60 wine reg query "$1" /ve 2>/dev/null | tr -d '\r') || return 0
  else
    out=$(timeout 60 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 0
  fi
  sed -n 's/^ *[^ ].*  *REG_[A-Z_]*  *//p' <<<"$out" | head -n 1
}
reg_key_exists() { timeout 60 wine reg query "$1" >/dev/null 2>&1; }
wait_wine() { timeout 300 wineserver -w || true; }

echo "== installer: wine prefix"
timeout 300 wineboot -i >/dev/null 2>&1
wait_wine
mkdir -p "$work/bills/Probe Ü"

extensions=(x81 x82 x83 x84 x85 x86 p81 p82 p83 p84 p85 p86 d81 d82 d83 d84 d85 d86)
prog_id() {
  case $1 in x*) echo Varnet.GaebXml ;; p*) echo Varnet.Gaeb2000 ;; d*) echo Varnet.Gaeb90 ;; esac
}

check_installed() {
  local mode=$1 hive=$2 dir=$3 environment=$4 menu=$5
  for f in varnet.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
           bin/tembrix.exe translations/qtbase_de.qm qt.conf licenses/Varnet-Lizenz.txt \
           licenses/Qt-LGPL-3.0.txt licenses/zlib.txt licenses/libxml2.txt \
           licenses/qpdf.txt licenses/libjpeg-turbo.txt licenses/libdeflate.txt Deinstallieren.exe; do
    [ -f "$dir/$f" ] || fail "$mode: $f not installed in $dir"
  done
  [ -f "$menu/Varnet.lnk" ] || fail "$mode: no Start-menu entry in $menu"
  local classes="$hive\\Software\\Classes" windows_dir
  windows_dir=$(timeout 60 winepath -w "$dir" 2>/dev/null | tr -d '\r')
  for ext in "${extensions[@]}"; do
    local id
    id=$(prog_id $ext)
    [ "$(reg_value "$classes\\.$ext" "")" = "$id" ] || fail "$mode: .$ext is not $id"
    reg_key_exists "$classes\\.$ext\\OpenWithProgids" || fail "$mode: .$ext has no Open with"
    [ -n "$(timeout 60 wine reg query "$classes\\.$ext\\OpenWithProgids" /v "$id" 2>/dev/null)" ] ||
      fail "$mode: .$ext lacks $id under Open with"
  done
  for id in Varnet.GaebXml Varnet.Gaeb2000 Varnet.Gaeb90; do
    local command
    command=$(reg_value "$classes\\$id\\shell\\open\\command" "")
    [ "$command" = "\"$windows_dir\\varnet.exe\" \"%1\"" ] || fail "$mode: $id opens with '$command'"
  done
  local uninstall="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Varnet"
  [ "$(reg_value "$uninstall" DisplayVersion)" = "$version" ] || fail "$mode: no uninstall entry"
  [[ "$(reg_value "$uninstall" UninstallString)" == *"Deinstallieren.exe\" /$mode" ]] ||
    fail "$mode: UninstallString $(reg_value "$uninstall" UninstallString)"
  [[ ";$(reg_value "$environment" Path);" == *";$windows_dir\\bin;"* ]] ||
    fail "$mode: PATH lacks the bin folder: $(reg_value "$environment" Path)"
  [[ "$(reg_value "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tembrix.exe" "")" == *'\bin\tembrix.exe' ]] ||
    fail "$mode: no App Paths entry for tembrix.exe"
}

check_removed() {
  local mode=$1 hive=$2 dir=$3 environment=$4 menu=$5
  if [ -d "$dir" ]; then
    find "$dir" >&2
    fail "$mode: the uninstaller left $dir behind"
  fi
  [ ! -e "$menu/Varnet.lnk" ] || fail "$mode: the Start-menu entry is left"
  local classes="$hive\\Software\\Classes"
  for ext in "${extensions[@]}"; do
    reg_key_exists "$classes\\.$ext" && fail "$mode: key .$ext is left"
  done
  for key in Varnet.GaebXml Varnet.Gaeb2000 Varnet.Gaeb90 'Applications\varnet.exe'; do
    reg_key_exists "$classes\\$key" && fail "$mode: key $key is left"
  done
  for key in 'Microsoft\Windows\CurrentVersion\Uninstall\Varnet' 'Brisoll' \
             'Microsoft\Windows\CurrentVersion\App Paths\tembrix.exe' \
             'Microsoft\Windows\CurrentVersion\App Paths\varnet.exe'; do
    reg_key_exists "$hive\\Software\\$key" && fail "$mode: key $key is left"
  done
  [[ "$(reg_value "$environment" Path)" == *'Varnet\bin'* ]] && fail "$mode: PATH still names Varnet"
  return 0
}

# varnet.exe converts the bill it is given; the window stays open, so it is stopped once the
# PDF is there.
convert_with_window() {
  local exe=$1 source=$2 pdf=${2%.*}.pdf
  rm -f "$pdf"
  WINEQT_QPA_PLATFORM=offscreen timeout --kill-after=10 90 wine "$exe" "$(winpath "$source")" \
    >"$work/varnet.log" 2>&1 &
  local pid=$!
  for _ in $(seq 90); do [ -s "$pdf" ] && break; sleep 1; done
  sleep 2
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  timeout 60 wineserver -k || true
  [ -s "$pdf" ] || { cat "$work/varnet.log" >&2; fail "varnet.exe wrote no PDF for $source"; }
  qpdf --check "$pdf" >/dev/null || fail "qpdf rejects $pdf"
}

open_through_file_type() {
  local typed="$work/bills/Probe Ü/Doppelklick.X83"
  cp "$root/tests/fixtures/gui/kita_ausschreibung.x83" "$typed"
  rm -f "${typed%.*}.pdf"
  WINEQT_QPA_PLATFORM=offscreen timeout --kill-after=10 90 wine start /unix "$typed" \
    >"$work/varnet.log" 2>&1 || true
  for _ in $(seq 90); do [ -s "${typed%.*}.pdf" ] && break; sleep 1; done
  sleep 2
  timeout 60 wineserver -k || true
  qpdf --check "${typed%.*}.pdf" >/dev/null 2>&1 || fail "opening an .X83 did not convert it"
  echo "   an .X83 opened through its file type was converted"
}

run_mode() {
  local mode=$1 hive=$2 dir=$3 environment=$4 menu=$5
  echo "== installer: silent install, $mode"
  win 300 "$setup" /S "/$mode" 2>/dev/null || fail "$mode: the installer failed"
  wait_wine
  check_installed "$@"
  echo "   files, Start menu, file types, uninstall entry, PATH: ok"

  # A new console sees the new PATH.
  timeout 60 wineserver -k || true
  local shown
  shown=$(timeout 120 wine cmd /c "tembrix --version" 2>/dev/null | tr -d '\r')
  [ "$shown" = "Tembrix (Varnet) $version" ] || fail "$mode: 'tembrix --version' from PATH gave '$shown'"
  echo "   tembrix from PATH: $shown"

  local copy="$work/bills/Probe Ü/$(basename "$bill")"
  cp "$bill" "$copy"
  convert_with_window "$dir/varnet.exe" "$copy"
  echo "   varnet.exe converted $(basename "$bill")"
  # Opened through its file type, as a double-click in Explorer does. wine's HKCR shows only
  # the machine's classes, not the user's (Windows shows both), so only the install for all
  # users can be opened this way here; the user's keys are checked above.
  if [ "$mode" = AllUsers ]; then
    open_through_file_type
  fi

  echo "== installer: silent uninstall, $mode"
  win 300 "$dir/Deinstallieren.exe" /S "/$mode" 2>/dev/null || fail "$mode: the uninstaller failed"
  wait_wine
  # NSIS's uninstaller runs from a copy in the temp folder and returns at once.
  for _ in $(seq 60); do [ -d "$dir" ] || break; sleep 1; done
  check_removed "$@"
  echo "   files, Start menu, registry keys and PATH entry removed"
}

programs=$(unixpath 'C:\Program Files')
common_menu=$(unixpath 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
run_mode AllUsers HKLM "$programs/Varnet" \
  'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' "$common_menu"

local_programs=$(unixpath "$(timeout 60 wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')\\Programs")
user_menu=$(unixpath "$(timeout 60 wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
run_mode CurrentUser HKCU "$local_programs/Varnet" 'HKCU\Environment' "$user_menu"

timeout 60 wineserver -k || true
echo "== installer: all checks passed"
