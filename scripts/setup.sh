#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages only.
# Idempotent: installs only what is missing, and refreshes the package lists once before that.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev zlib1g-dev libdeflate-dev libharfbuzz-dev fonts-liberation2 fonts-dejavu-core libqpdf-dev
  libmimalloc-dev
  clang clang-format
  locales
  qpdf poppler-utils imagemagick
  qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth
  qt6-translations-l10n
  mupdf-tools
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 binutils-mingw-w64-x86-64
  dpkg-dev
  lintian nsis desktop-file-utils shared-mime-info xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# Node.js and npm may come from another repository than Debian's; take Debian's only when absent.
if ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The form tests run the PDFs' scripts in a browser viewer's scripting engine, pinned by the
# lock file in tests/js; install it again only when the lock file changed.
js_dir="$(cd "$(dirname "$0")/.." && pwd)/tests/js"
if [ -f "$js_dir/package-lock.json" ] &&
   ! cmp -s "$js_dir/package-lock.json" "$js_dir/node_modules/.installed-lock.json"; then
  echo "setup: installing the JavaScript engine for the form tests"
  (cd "$js_dir" && npm ci --no-audit --no-fund --include=optional >/dev/null)
  cp "$js_dir/package-lock.json" "$js_dir/node_modules/.installed-lock.json"
fi

# The tests also run under a German locale, so that no locale can leak into output.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
