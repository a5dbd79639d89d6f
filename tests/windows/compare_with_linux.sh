#!/usr/bin/env bash
# Converts the sample bills with tembrix.exe under wine and with the Linux tembrix, from a
# folder whose path holds spaces and umlauts, by patterns (written with backslashes on
# Windows) and by file names, and compares result lines, exit codes and the PDFs. The PDFs
# must be equal byte for byte apart from the creation date and the footer's date.
# Usage: compare_with_linux.sh <tembrix.exe> <linux tembrix> <work folder>
# Reads the samples from $VARNET_CORPUS; exits 77 (skipped) without it or without a Linux build.
set -uo pipefail
win_exe=$1
linux_exe=$2
work=$3
export LC_ALL=C.UTF-8  # byte-wise sorting, and UTF-8 arguments for wine
if [ -z "${VARNET_CORPUS:-}" ] || [ ! -d "${VARNET_CORPUS}" ]; then
  echo "VARNET_CORPUS not set: skipped"
  exit 77
fi
if [ -z "$linux_exe" ] || [ ! -x "$linux_exe" ]; then
  echo "no Linux tembrix to compare with: skipped"
  exit 77
fi
tmo=${VARNET_WINE_TIMEOUT:-300}
win_exe=$(realpath "$win_exe")
linux_exe=$(realpath "$linux_exe")
mkdir -p "$work"
work=$(realpath "$work")

rm -rf "$work"
sub="Ordner mit Leerzeichen/Übersicht äöü ß"
for side in lin win; do
  mkdir -p "$work/$side/$sub"
  cp -R "$VARNET_CORPUS"/. "$work/$side/$sub/"
done
mapfile -t folders < <(cd "$work/lin/$sub" && find . -type d | sed 's|^\./\?||' | sort)

# Result lines without the trees' own path, sorted (each system lists a folder in its own
# order), without the closing pause prompt (wine gives the program a console of its own).
normalise() {
  tr -d '\r' | sed -e "s|$1||g" -e 's|\\|/|g' | grep -v -e '^$' -e '^Taste Enter zum Beenden' | sort
}

fail=0
run_both() {  # label, linux args..., "--", windows args...
  local label=$1
  shift
  local lin_args=() win_args=()
  while [ "$1" != "--" ]; do lin_args+=("$1"); shift; done
  shift
  win_args=("$@")
  (cd "$work/lin" && "$linux_exe" "${lin_args[@]}" </dev/null >"$work/lin.out" 2>"$work/lin.err")
  local lin_rc=$?
  (cd "$work/win" && timeout "$tmo" wine "$win_exe" "${win_args[@]}" </dev/null >"$work/win.out" 2>"$work/win.err")
  local win_rc=$?
  local lin_root win_root
  lin_root="$(cd "$work/lin" && pwd)/"
  win_root="Z:$(cd "$work/win" && pwd | sed 's|/|\\\\|g')\\\\"
  if [ "$lin_rc" != "$win_rc" ]; then
    echo "DIFF $label: exit code Linux $lin_rc, Windows $win_rc"
    fail=1
  fi
  for s in out err; do
    if ! diff <(normalise "$lin_root" <"$work/lin.$s") <(normalise "$win_root" <"$work/win.$s") \
         >"$work/diff.$s"; then
      echo "DIFF $label: std$s"
      cat "$work/diff.$s"
      fail=1
    fi
  done
  echo "ran  $label: exit code $lin_rc, $(grep -c '^OK' "$work/lin.out") OK, $(grep -c '^FEHLER' "$work/lin.err") FEHLER"
}

for f in "${folders[@]}"; do
  lin_dir="$sub${f:+/$f}"
  win_dir=$(sed 's|/|\\|g' <<<"$lin_dir")
  run_both "pattern in ${f:-.}" "$lin_dir/*.*" -- "$win_dir\\*.*"
done
# Named files, a pattern by extension, and the static variant, together in one run.
first=$(cd "$work/lin/$sub" && find . -type f -iname '*.x83' | sort | head -n 1 | sed 's|^\./||')
if [ -n "$first" ]; then
  mkdir -p "$work/lin/static" "$work/win/static"
  cp "$work/lin/$sub/$first" "$work/lin/static/"
  cp "$work/lin/$sub/$first" "$work/win/static/"
  name=$(basename "$first")
  run_both "named file, static" -statisch "static/$name" -- "static\\$name" /STATISCH
fi

# Files that share a name apart from the extension, named together in one call: each keeps its
# extension in its PDF's name on both sides.
mapfile -t twins < <(cd "$VARNET_CORPUS" && find . -type f | sed "s|^\./|$sub/|" | sort |
  awk '{ stem = $0; sub(/\.[^./]*$/, "", stem); n[stem]++; line[NR] = $0; s[NR] = stem }
       END { for (i = 1; i <= NR; i++) if (n[s[i]] > 1) print line[i] }')
if [ ${#twins[@]} -gt 0 ]; then
  win_twins=()
  for t in "${twins[@]}"; do win_twins+=("$(sed 's|/|\\|g' <<<"$t")"); done
  run_both "files sharing a name, in a fixed order" "${twins[@]}" -- "${win_twins[@]}"
fi

# The PDFs: first the raw bytes with the creation date blanked, and a form's trailer checksum,
# which covers it; when the runs straddled midnight, the footer's date differs inside
# compressed page content, so then compare uncompressed copies with both dates blanked.
blank_dates() {
  perl -0777 -pe 's/D:\d{14}/D:00000000000000/g; s/\b\d\d\.\d\d\.\d{4}\b/00.00.0000/g;
    s/\/VarnetChecksum <[0-9A-F]{8}>/\/VarnetChecksum <00000000>/g' "$1"
}
pdfs=0
raw_equal=0
while IFS= read -r -d '' pdf; do
  rel=${pdf#"$work/lin/"}
  other="$work/win/$rel"
  pdfs=$((pdfs + 1))
  if [ ! -f "$other" ]; then
    echo "DIFF $rel: no PDF from Windows"
    fail=1
    continue
  fi
  if cmp -s <(blank_dates "$pdf") <(blank_dates "$other"); then
    raw_equal=$((raw_equal + 1))
    continue
  fi
  if command -v qpdf >/dev/null &&
     qpdf --stream-data=uncompress --object-streams=disable "$pdf" "$work/a.pdf" 2>/dev/null;
     qpdf --stream-data=uncompress --object-streams=disable "$other" "$work/b.pdf" 2>/dev/null;
     cmp -s <(blank_dates "$work/a.pdf") <(blank_dates "$work/b.pdf"); then
    continue
  fi
  echo "DIFF $rel: PDFs differ"
  cmp <(blank_dates "$pdf") <(blank_dates "$other") | head -n 3
  fail=1
done < <(find "$work/lin" -name '*.pdf' -print0)
echo "compared $pdfs PDFs, $raw_equal of them equal in their raw bytes apart from the creation date and checksum"
[ "$pdfs" -gt 0 ] || { echo "no PDF was written"; fail=1; }
[ $fail -eq 0 ] && rm -rf "$work"
exit $fail
