#!/usr/bin/env bash
# Checks that every tracked C++ source and header is formatted with the repository's
# .clang-format; prints the places that are not and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
