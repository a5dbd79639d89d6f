#!/usr/bin/env bash
# Converts every bill below a folder with two builds of tembrix and compares the results: the
# PDFs byte for byte apart from the dates, the messages of refused files word for word.
# For changes meant to leave the output alone (speed, memory, reading).
#
# Usage: scripts/compare_pdfs.sh <tembrix-old> <tembrix-new> <folder> [tembrix options...]
# Prints one line per bill and a summary; exit 1 when anything differs.
#
# Dates: the document's /CreationDate and /ModDate, and a form's trailer checksum that covers
# them, are masked in the files as written; when the bytes still differ, both files are
# decompressed with qpdf (--qdf) and compared again with those, every printed date (dd.mm.yyyy)
# and the /ID qpdf makes up masked, so that streams compressed differently compare by what
# they hold.
set -euo pipefail
[ $# -ge 3 ] || { sed -n 2,13p "$0" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
folder=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A form's trailer checksum covers the dates, so it is masked with them.
mask_info() {
  perl -0pe 's{/(CreationDate|ModDate)\s*\(D:[^)]*\)}{/$1 (D:masked)}g;
    s{/VarnetChecksum <[0-9A-F]+>}{/VarnetChecksum masked}g' "$1"
}
# qpdf exits with 3 on warnings; the file is written all the same.
mask_all() {
  local qdf="$1.qdf"
  rm -f "$qdf"
  qpdf --qdf --object-streams=disable "$1" "$qdf" >/dev/null 2>&1 || [ $? -eq 3 ] || cp "$1" "$qdf"
  # qpdf gives a file without /ID one made from its bytes: only the bytes of the file differ.
  # It writes the checksum's four bytes in lower-case hex, or as a literal when they print.
  perl -0pe 's{\(D:[0-9+\-Z'"'"']*\)}{(D:masked)}g; s{\b\d\d\.\d\d\.\d{4}\b}{dd.mm.yyyy}g;
    s{/ID \[<[0-9a-f]+><[0-9a-f]+>\]}{/ID masked}g; s{/VarnetChecksum (<[0-9A-Fa-f]+>|\((\\.|[^\\)])*\))}{/VarnetChecksum masked}g' "$qdf"
}

same=0
differ=0
while IFS= read -r -d '' bill; do
  name=${bill#"$folder"/}
  for side in old new; do
    exe=$old
    [ "$side" = new ] && exe=$new
    rm -f "$work/$side.pdf"
    # The file's own name leads the result line; only the rest of it is compared.
    "$exe" "$bill" -o "$work/$side.pdf" "$@" >"$work/$side.out" 2>&1 && echo 0 >"$work/$side.rc" ||
      echo $? >"$work/$side.rc"
    sed -i "s|$work/$side.pdf|OUT.pdf|g" "$work/$side.out"
  done
  verdict=""
  if ! cmp -s "$work/old.rc" "$work/new.rc" || ! cmp -s "$work/old.out" "$work/new.out"; then
    verdict="DIFFERS in exit code or message"
  elif [ ! -f "$work/old.pdf" ] && [ ! -f "$work/new.pdf" ]; then
    verdict="same (refused alike: $(tr '\n' ' ' <"$work/old.out" | cut -c1-100))"
  elif [ ! -f "$work/old.pdf" ] || [ ! -f "$work/new.pdf" ]; then
    verdict="DIFFERS: only one PDF written"
  elif cmp -s "$work/old.pdf" "$work/new.pdf"; then
    verdict="same (byte for byte)"
  elif cmp -s <(mask_info "$work/old.pdf") <(mask_info "$work/new.pdf"); then
    verdict="same (apart from /CreationDate and /ModDate)"
  elif cmp -s <(mask_all "$work/old.pdf") <(mask_all "$work/new.pdf"); then
    verdict="same after decompression (apart from dates)"
  else
    verdict="DIFFERS in the PDF"
  fi
  case $verdict in
    same*) same=$((same + 1)) ;;
    *) differ=$((differ + 1)) ;;
  esac
  printf '%s: %s\n' "$name" "$verdict"
done < <(find "$folder" -type f ! -name '*.pdf' ! -name '*.md' -print0 | sort -z)

echo "$same alike, $differ different"
[ "$differ" -eq 0 ]
