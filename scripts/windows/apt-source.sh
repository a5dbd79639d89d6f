#!/usr/bin/env bash
# Unpacks Debian's source package <package> into <folder> (once) and prints the source folder.
# apt-get source needs deb-src entries: when the machine has none, entries that mirror its
# deb entries are added first.
set -euo pipefail
package=$1
dest=$2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

have_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
if ! have_src; then
  echo "apt-source: adding deb-src entries" >&2
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -qE '^Types:.*\bdeb\b' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" |
      "${sudo_cmd[@]}" tee "/etc/apt/sources.list.d/varnet-src-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/varnet-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
fi

mkdir -p "$dest"
src=$(find "$dest" -maxdepth 1 -type d -name "$package-*" | head -n 1)
if [ -z "$src" ]; then
  (cd "$dest" && apt-get source -qq "$package" >/dev/null 2>&1) || {
    echo "apt-source: apt-get source $package failed" >&2
    exit 1
  }
  src=$(find "$dest" -maxdepth 1 -type d -name "$package-*" | head -n 1)
fi
[ -n "$src" ] || { echo "apt-source: $package was not unpacked" >&2; exit 1; }
echo "$src"
