#!/usr/bin/env bash
# Checks the Debian package on this machine: its contents and control data, lintian, an
# install with apt (dependencies, the MIME and desktop caches updated by Debian's triggers),
# both programs as installed, and that removing it leaves no file and no cache entry behind.
# Installs and removes the package system-wide: run as root or with sudo.
# Usage: tests/packaging/check_deb.sh <varnet_version_amd64.deb>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$(sed -n 's/^project(Varnet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_get() {
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" >/dev/null
}
fail() { echo "check_deb: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== deb: name, control data, contents"
[ "$(basename "$deb")" = "varnet_${version}_amd64.deb" ] || fail "unexpected name $(basename "$deb")"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = varnet ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), project: $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
# Computed from the binaries: the libraries both programs link.
depends_names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for lib in libc6 libstdc++6 libxml2 zlib1g libharfbuzz0b libharfbuzz-subset0 libqpdf29 \
           libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qxF "$lib" <<<"$depends_names" || fail "Depends lacks $lib"
done
# Named in the packaging: the fonts the PDFs embed for characters outside Windows-1252.
for font in fonts-liberation2 fonts-dejavu-core; do
  grep -qxF "$font" <<<"$depends_names" || fail "Depends lacks $font"
done
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/tembrix /usr/bin/varnet \
         /usr/share/applications/varnet.desktop /usr/share/mime/packages/varnet-gaeb.xml \
         /usr/share/man/de/man1/tembrix.1.gz /usr/share/man/de/man1/varnet.1.gz \
         /usr/share/doc/varnet/copyright /usr/share/doc/varnet/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "$f missing in the package"
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/varnet.png" "$work/contents" ||
    fail "icon ${size}x${size} missing"
done
# The caches are the triggers' business; a package that ships them would break others'.
if grep -E '^/usr/share/mime/[^p]|mimeinfo\.cache|icon-theme\.cache' "$work/contents"; then
  fail "the package ships a cache file"
fi

echo "== deb: lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

echo "== deb: apt install"
if dpkg-query -W -f='${Status}' varnet 2>/dev/null | grep -q 'ok installed'; then
  apt_get remove varnet
fi
apt_get install "$deb"
dpkg-query -W -f='${Status} ${Version}\n' varnet | grep -qx "install ok installed $version" ||
  fail "varnet $version is not installed"
dpkg-query -L varnet | while read -r f; do [ -f "$f" ] && echo "$f"; done >"$work/installed"

[ "$(/usr/bin/tembrix --version)" = "Tembrix (Varnet) $version" ] ||
  fail "tembrix --version: $(/usr/bin/tembrix --version)"
cp "$root/examples/anbau_gemeindehaus.P83" "$work/"
(cd "$work" && /usr/bin/tembrix anbau_gemeindehaus.P83) || fail "the installed tembrix failed"
qpdf --check "$work/anbau_gemeindehaus.pdf" >/dev/null || fail "qpdf rejects the PDF"
pdfinfo "$work/anbau_gemeindehaus.pdf" | grep -qx "Producer: *Varnet $version" ||
  fail "Producer: $(pdfinfo "$work/anbau_gemeindehaus.pdf" | grep Producer)"
pdftotext "$work/anbau_gemeindehaus.pdf" - | grep -q "Anbau" || fail "the PDF lacks the bill's text"
# The window program as installed: it converts the bill it is given on Qt's offscreen platform.
rm "$work/anbau_gemeindehaus.pdf"
(cd "$work" && exec env QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
   timeout 60 /usr/bin/varnet \
   anbau_gemeindehaus.P83) >/dev/null 2>&1 &
window=$!
for _ in $(seq 60); do [ -s "$work/anbau_gemeindehaus.pdf" ] && break; sleep 1; done
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
qpdf --check "$work/anbau_gemeindehaus.pdf" >/dev/null || fail "the installed varnet wrote no valid PDF"

# Debian's triggers have registered the types: the MIME database knows the extensions and the
# desktop's default for each type is Varnet.
globs() { cat /usr/share/mime/globs2 2>/dev/null || true; }
mime_default() {
  env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/home/config" \
    XDG_DATA_DIRS=/usr/share xdg-mime query default "$1"
}
for pair in x83:application/x-gaeb-xml p83:application/x-gaeb2000 d83:application/x-gaeb90; do
  globs | grep -q ":${pair#*:}:\*\.${pair%%:*}$" || fail "MIME database lacks *.${pair%%:*}"
  [ "$(mime_default "${pair#*:}")" = varnet.desktop ] || fail "no default for ${pair#*:}"
done

echo "== deb: apt remove"
apt_get remove varnet
if dpkg-query -W -f='${Status}' varnet 2>/dev/null | grep -qv 'not-installed'; then
  fail "after removal: $(dpkg-query -W -f='${Status}' varnet)"
fi
left=0
while read -r f; do
  if [ -e "$f" ]; then echo "left behind: $f" >&2; left=1; fi
done <"$work/installed"
[ $left -eq 0 ] || fail "removal left files behind"
[ -d /usr/share/doc/varnet ] && fail "removal left /usr/share/doc/varnet behind"
globs | grep -q 'x-gaeb' && fail "the MIME database still knows the GAEB types"
grep -q 'varnet\.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null &&
  fail "the desktop cache still names varnet.desktop"
echo "== deb: all checks passed"
