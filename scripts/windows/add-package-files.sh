#!/usr/bin/env bash
# Adds to the packed Windows folder what both the portable zip and the installer ship beside
# the programs: Qt's German translations, qt.conf, the fonts embedded for characters outside
# Windows-1252 and the licence texts of everything in it.
# Usage: scripts/windows/add-package-files.sh <packed folder> <work folder of release.sh>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pack=$1
work=$2
mkdir -p "$pack/translations" "$pack/licenses"

# Qt's own German texts (file dialogs, the overwrite question) from Debian's
# qt6-translations-l10n, of the same Qt version as the build. qt.conf points Qt's
# translations folder at translations\ beside the program (and keeps the plugins where they
# are: the program's own folder).
translations=/usr/share/qt6/translations
for qm in qtbase_de.qm qt_de.qm; do
  if [ ! -f "$translations/$qm" ]; then
    echo "add-package-files: $translations/$qm missing (Debian package qt6-translations-l10n)" >&2
    exit 1
  fi
  cp "$translations/$qm" "$pack/translations/"
done
cp "$root/packaging/windows/qt.conf" "$pack/"

# The fonts the PDFs embed for characters the standard fonts lack (fonts\ beside the programs),
# from Debian's fonts-liberation2 and fonts-dejavu-core.
mkdir -p "$pack/fonts"
for f in /usr/share/fonts/truetype/liberation2/LiberationSans-{Regular,Bold,Italic,BoldItalic}.ttf \
         /usr/share/fonts/truetype/dejavu/DejaVuSans{,-Bold}.ttf; do
  if [ ! -f "$f" ]; then
    echo "add-package-files: $f missing (Debian packages fonts-liberation2, fonts-dejavu-core)" >&2
    exit 1
  fi
  cp "$f" "$pack/fonts/"
done

# Licence texts, with Windows line ends so that Notepad shows them.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
licenses="$pack/licenses"
crlf "$root/LICENSE" "$licenses/Varnet-Lizenz.txt"
crlf "$root/packaging/windows/licenses-readme.txt" "$licenses/LIESMICH.txt"
qt_src=$(find -H "$work/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$qt_src" ] || [ ! -f "$qt_src/LICENSES/LGPL-3.0-only.txt" ]; then
  echo "add-package-files: Qt's source with LICENSES/ not found in $work/src" >&2
  exit 1
fi
crlf "$qt_src/LICENSES/LGPL-3.0-only.txt" "$licenses/Qt-LGPL-3.0.txt"
crlf "$qt_src/LICENSES/GPL-3.0-only.txt" "$licenses/Qt-GPL-3.0.txt"
# Libraries built into Qt's DLLs, each with the licence file its attribution names.
mkdir -p "$licenses/Qt-Bibliotheken"
python3 - "$qt_src" "$licenses/Qt-Bibliotheken" <<'PY'
import json, pathlib, sys
src, dest = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for attribution in sorted((src / "src").rglob("qt_attribution.json")):
    entries = json.loads(attribution.read_text(encoding="utf-8"), strict=False)
    for entry in entries if isinstance(entries, list) else [entries]:
        files = entry.get("LicenseFile") or entry.get("LicenseFiles") or []
        for name in [files] if isinstance(files, str) else files:
            text = attribution.parent / name
            if text.is_file():
                target = dest / f"{entry['Id']}-{text.name}"
                if not target.name.endswith(".txt"):
                    target = target.with_name(target.name + ".txt")
                target.write_bytes(text.read_bytes().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))
PY
crlf /usr/share/doc/libz-mingw-w64-dev/copyright "$licenses/zlib.txt"
libxml2_copyright=$(find -H "$work/deps/src" -maxdepth 2 -name Copyright | head -n 1)
[ -n "$libxml2_copyright" ] || { echo "add-package-files: libxml2's Copyright not found" >&2; exit 1; }
crlf "$libxml2_copyright" "$licenses/libxml2.txt"
harfbuzz_copying=$(find -H "$work/deps/src" -maxdepth 2 -path '*harfbuzz-*/COPYING' | head -n 1)
[ -n "$harfbuzz_copying" ] || { echo "add-package-files: HarfBuzz's COPYING not found" >&2; exit 1; }
crlf "$harfbuzz_copying" "$licenses/HarfBuzz.txt"
libdeflate_copying=$(find -H "$work/deps/src" -maxdepth 2 -path '*libdeflate-*/COPYING' | head -n 1)
[ -n "$libdeflate_copying" ] || { echo "add-package-files: libdeflate's COPYING not found" >&2; exit 1; }
crlf "$libdeflate_copying" "$licenses/libdeflate.txt"
# qpdf (Apache 2.0, whose NOTICE goes with it) and the libjpeg it brings (IJG and BSD).
qpdf_src=$(find -H "$work/deps/src" -maxdepth 1 -type d -name 'qpdf-*' | head -n 1)
if [ -z "$qpdf_src" ] || [ ! -f "$qpdf_src/NOTICE.md" ] || [ ! -f "$qpdf_src/LICENSE.txt" ]; then
  echo "add-package-files: qpdf's NOTICE.md and LICENSE.txt not found in $work/deps/src" >&2
  exit 1
fi
cat "$qpdf_src/NOTICE.md" "$qpdf_src/LICENSE.txt" | sed 's/\r*$/\r/' >"$licenses/qpdf.txt"
jpeg_src=$(find -H "$work/deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
if [ -z "$jpeg_src" ] || [ ! -f "$jpeg_src/LICENSE.md" ] || [ ! -f "$jpeg_src/README.ijg" ]; then
  echo "add-package-files: libjpeg-turbo's LICENSE.md and README.ijg not found" >&2
  exit 1
fi
cat "$jpeg_src/LICENSE.md" "$jpeg_src/README.ijg" | sed 's/\r*$/\r/' >"$licenses/libjpeg-turbo.txt"
crlf /usr/share/doc/fonts-liberation2/copyright "$licenses/Schrift-Liberation.txt"
crlf /usr/share/doc/fonts-dejavu-core/copyright "$licenses/Schrift-DejaVu.txt"
# The GCC runtime is linked in statically (GCC Runtime Library Exception); libwinpthread-1.dll
# is MinGW-w64's.
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$licenses/GCC-Laufzeitbibliothek.txt"
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$licenses/MinGW-w64.txt"

