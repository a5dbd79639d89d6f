#!/usr/bin/env bash
# Runs a Windows program under wine with a time limit: CTest's emulator for the Windows build.
# WINEPREFIX comes from the caller (scripts/windows/test.sh keeps it in the build folder).
export WINEDEBUG=-all
exec timeout --kill-after=10 "${VARNET_WINE_TIMEOUT:-300}" wine "$@"
