# Sourced: sets system_dll_pattern, an extended regular expression that matches the name of a
# DLL every Windows system has (scripts/windows/system-dlls.txt), with or without ".dll".
system_dll_list="$(dirname "${BASH_SOURCE[0]}")/system-dlls.txt"
system_dll_pattern="^($(grep -v -e '^#' -e '^[[:space:]]*$' "$system_dll_list" | paste -sd '|'))(\.dll)?\$"
