#!/usr/bin/env bash
# Bids with tembrix.exe under wine, compared with the Linux tembrix: the forms of the XML and
# the GAEB 2000 tender are made and filled on Linux (MuPDF's `mutool run`, saved incrementally
# and rewritten), then both programs read the same filled form. Result lines, exit codes, the
# bid files (X84, P84) and the printed bid must be equal (the PDF apart from its dates); so
# must the print of a bid with its tender (-lv). The bad inputs (a static PDF, a file that
# only looks like a PDF, a password, a changed embedded bill, a value that is no number, and
# converting a tender whose filled form lies beside it) are refused alike, and nothing is
# written or touched.
# Usage: bid_like_linux.sh <tembrix.exe> <linux tembrix> <fixtures folder> <form scripts folder>
#        <work folder>
# Exits 77 (skipped) without a Linux build, mutool or qpdf.
set -uo pipefail
win_exe=$1
linux_exe=$2
fixtures=$3
js=$4
work=$5
export LC_ALL=C.UTF-8 # UTF-8 arguments for wine
if [ -z "$linux_exe" ] || [ ! -x "$linux_exe" ]; then
  echo "no Linux tembrix to compare with: skipped"
  exit 77
fi
for tool in mutool qpdf fix-qdf; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
tmo=${VARNET_WINE_TIMEOUT:-300}
win_exe=$(realpath "$win_exe")
linux_exe=$(realpath "$linux_exe")
fixtures=$(realpath "$fixtures")
js=$(realpath "$js")
rm -rf "$work"
mkdir -p "$work/made" "$work/lin" "$work/win"
work=$(realpath "$work")
made=$work/made

fail=0
note() {
  echo "$*"
  fail=1
}

# Forms and filled forms, all made on Linux.
fill() { # form, typed JSON, stored JSON, saved PDF, MuPDF save options
  mutool run "$js/mupdf_fill.js" "$1" "$2" "$3" "$4" "$5" >/dev/null ||
    note "mutool could not fill $1"
}
cp "$fixtures/bid/tender.x83" "$fixtures/bid/tender.p83" "$made/"
(cd "$made" && "$linux_exe" tender.x83 tender.p83 >/dev/null) || note "no forms made"
typed='{"EP_1":"12,50","EP_2":"234,5","EP_9":"4,25","Bieter":"Muster Bau GmbH","Anschrift":"Hauptstraße 1\n12345 Überall"}'
fill "$made/tender.x83.pdf" "$typed" '{}' "$made/AngebotXml.pdf" incremental
fill "$made/tender.x83.pdf" "$typed" '{}' "$made/AngebotXmlNeu.pdf" garbage,compress
fill "$made/tender.p83.pdf" '{"EP_1":"3,10","EP_2":"17"}' '{}' "$made/AngebotP83.pdf" incremental
# The bad inputs.
(cd "$made" && "$linux_exe" -statisch tender.x83 >/dev/null && mv tender.pdf Statisch.pdf) ||
  note "no static PDF made"
printf '%%PDF-1.4\nkein PDF\n' >"$made/KeinPdf.pdf"
qpdf --encrypt geheim chef 256 -- "$made/AngebotXml.pdf" "$made/Kennwort.pdf" ||
  note "qpdf could not encrypt"
# Another bill in place of the embedded one, its stored checksum left as it was.
qpdf --qdf --object-streams=disable "$made/tender.x83.pdf" "$made/qdf.pdf" &&
  perl -0777 -pe 's/Oberboden/Unterboden/' "$made/qdf.pdf" | fix-qdf >"$made/changed.pdf" &&
  qpdf "$made/changed.pdf" "$made/Verändert.pdf" || note "no changed bill made"
fill "$made/tender.x83.pdf" '{"EP_2":"3,5"}' '{"EP_1":"12,5,0"}' "$made/KeineZahl.pdf" incremental
mkdir -p "$made/beside"
cp "$fixtures/bid/tender.x83" "$made/beside/LV.x83"
fill "$made/tender.x83.pdf" '{"EP_1":"12,50"}' '{}' "$made/beside/LV.pdf" incremental

# The files with their dates and times blanked: a bid file's date and time of writing; a PDF's
# creation date, the file ID made with it, and the footer's date, which is inside compressed
# page content, so the comparison reads uncompressed copies.
blank_times() {
  perl -0777 -pe 's/D:\d{14}/D:00000000000000/g; s/\b\d\d\.\d\d\.\d{4}\b/00.00.0000/g;
                  s/\b\d\d:\d\d(:\d\d)?\b/00:00/g; s/\d{4}-\d\d-\d\d/0000-00-00/g;
                  s|/ID \[<[0-9a-f]+><[0-9a-f]+>\]|/ID []|g'
}
blank_dates() {
  case "$1" in
    *.pdf) qpdf --stream-data=uncompress --object-streams=disable "$1" - 2>/dev/null | blank_times ;;
    *) blank_times <"$1" ;;
  esac
}
# Result lines without the folder's own path, as each system writes it.
normalise() { # folder's path as the program writes it
  tr -d '\r' | sed -e "s|$1||g" -e 's|\\|/|g' | grep -v -e '^$' -e '^Taste Enter zum Beenden'
}

# Runs both programs in fresh copies of the made files; label, arguments...
run_both() {
  local label=$1
  shift
  for side in lin win; do
    rm -rf "${work:?}/$side"
    cp -R "$made" "$work/$side"
  done
  (cd "$work/lin" && "$linux_exe" "$@" </dev/null >"$work/lin.out" 2>"$work/lin.err")
  rc_lin=$?
  (cd "$work/win" && timeout "$tmo" wine "$win_exe" "$@" </dev/null >"$work/win.out" 2>"$work/win.err")
  rc_win=$?
  [ "$rc_lin" = "$rc_win" ] || note "DIFF $label: exit code Linux $rc_lin, Windows $rc_win"
  local lin_root win_root
  lin_root="$work/lin/"
  win_root="Z:$(sed 's|/|\\\\|g' <<<"$work/win/")"
  for s in out err; do
    diff <(normalise "$lin_root" <"$work/lin.$s") <(normalise "$win_root" <"$work/win.$s") \
      >"$work/diff.$s" ||
      { note "DIFF $label: std$s"; cat "$work/diff.$s"; }
  done
  # Nothing given is touched; every file on both sides, written or not, the same.
  while IFS= read -r -d '' f; do
    cmp -s "$f" "$work/win/${f#"$made/"}" || note "DIFF $label: ${f#"$made/"} was touched"
  done < <(find "$made" -type f -print0)
  if ! diff <(cd "$work/lin" && find . -type f | sort) <(cd "$work/win" && find . -type f | sort) \
       >"$work/diff.files"; then
    note "DIFF $label: other files written"
    cat "$work/diff.files"
  fi
  while IFS= read -r -d '' f; do
    rel=${f#"$work/lin/"}
    [ -f "$work/win/$rel" ] || continue
    if cmp -s "$f" "$work/win/$rel"; then continue; fi
    case "$rel" in
      *.pdf | *.X84 | *.P84) cmp -s <(blank_dates "$f") <(blank_dates "$work/win/$rel") && continue ;;
    esac
    note "DIFF $label: $rel differs"
    diff <(blank_dates "$f" | strings) <(blank_dates "$work/win/$rel" | strings) | head -n 6
  done < <(find "$work/lin" -type f -print0)
  echo "ran  $label: exit code $rc_lin, $(normalise "$lin_root" <"$work/lin.out" | head -n 1)$(normalise "$lin_root" <"$work/lin.err" | head -n 1)"
}

# The bids: every file they write must be there.
expect_files() { # label, files...
  local label=$1
  shift
  for f in "$@"; do [ -s "$work/win/$f" ] || note "MISSING $label: $f from Windows"; done
}
run_both "XML tender, saved incrementally" AngebotXml.pdf
expect_files "XML tender" AngebotXml.X84 AngebotXml.X84.pdf
[ "$rc_lin" = 0 ] || note "the XML bid failed"
cp "$work/lin/AngebotXml.X84" "$made/Gebot.X84"
run_both "XML tender, rewritten" AngebotXmlNeu.pdf
expect_files "XML tender, rewritten" AngebotXmlNeu.X84 AngebotXmlNeu.X84.pdf
run_both "GAEB 2000 tender" AngebotP83.pdf
expect_files "GAEB 2000 tender" AngebotP83.X84 AngebotP83.X84.pdf
[ "$rc_lin" = 0 ] || note "the GAEB 2000 bid failed"
run_both "a bid printed with its tender" Gebot.X84 -lv tender.x83
expect_files "-lv" Gebot.pdf

# What is refused, each for its own reason: exit code 2 on both sides and nothing written (the
# file lists are equal).
refusals=(
  "Statisch.pdf|ist kein ausfüllbares PDF von Varnet"
  "KeinPdf.pdf|ist keine lesbare PDF-Datei"
  "Kennwort.pdf|ist mit einem Kennwort geschützt"
  "Verändert.pdf|eingebettete Leistungsverzeichnis wurde verändert"
  "KeineZahl.pdf|„12,5,0“ ist keine Zahl"
  "beside/LV.x83|enthält eingetragene Preise"
)
for refusal in "${refusals[@]}"; do
  bad=${refusal%%|*}
  reason=${refusal#*|}
  run_both "refused: $bad" "$bad"
  [ "$rc_lin" = 2 ] || note "Linux did not refuse $bad (exit code $rc_lin)"
  grep -qF "$reason" "$work/win.err" "$work/win.out" || note "Windows did not say \"$reason\""
done

[ $fail -eq 0 ] && rm -rf "$work"
exit $fail
