#!/usr/bin/env python3
"""Conversion benchmark: generates large bills (GAEB DA XML and GAEB 2000) with long texts and
markup, converts each with tembrix as a user would (a fillable form, or --static for a printed
bill) and prints wall-clock time, CPU time, peak memory and PDF size, each the median of
--reps runs in which both formats alternate with `xmllint --noout` on the same XML file, and
the ratios:
tembrix against xmllint, GAEB 2000 against XML, and time per position at the largest size
against the smallest.

tembrix runs on mimalloc's heap, or, built without it, backs glibc's heap with huge pages for
large files (see the README); xmllint does neither. For a comparison with the huge-page setting,
xmllint is also run with it, and the ratios against that run are printed too ("huge-page
xmllint"); on a machine whose kernel gives every program huge pages anyway, the two xmllint runs
take the same time.

Usage: bench/report_bench.py [--tembrix PATH] [--sizes 1000,10000,50000] [--reps 7]
                             [--static] [--keep DIR]

Build tembrix in a release build first, e.g.
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNET_BUILD_TESTS=OFF \
        -DVARNET_BUILD_GUI=OFF && cmake --build build-bench --target tembrix
Figures depend on the machine; nothing here passes or fails.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

POSITIONS_PER_AREA = 50

LONG_TEXT = [
    "Liefern und einbauen gemäß Leistungsbeschreibung, einschließlich aller Nebenarbeiten.",
    "Ausführung nach DIN 18331; Oberflächen schalungsglatt, Kanten gefast 15/15 mm.",
    "Abrechnung nach Aufmaß;\tFugen und Anschlüsse sind einzukalkulieren.",
]


def xml_bill(n_positions):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/DA83/3.3">',
           '<GAEBInfo><Version>3.3</Version><ProgSystem>report_bench</ProgSystem></GAEBInfo>',
           '<PrjInfo><NamePrj>B-1</NamePrj><LblPrj>Benchmark-Projekt</LblPrj><Cur>EUR</Cur></PrjInfo>',
           '<Award><DP>83</DP><BoQ ID="B1"><BoQInfo><Name>01</Name><LblBoQ>Benchmark</LblBoQ>'
           '</BoQInfo><BoQBody>']
    areas = (n_positions + POSITIONS_PER_AREA - 1) // POSITIONS_PER_AREA
    pos = 0
    for a in range(areas):
        out.append(f'<BoQCtgy ID="A{a}" RNoPart="{a + 1}"><LblTx><p><span>Bereich {a + 1}'
                   f'</span></p></LblTx><BoQBody><Itemlist>')
        for i in range(min(POSITIONS_PER_AREA, n_positions - pos)):
            pos += 1
            body = "".join(
                f'<p><span>{t}</span> <span style="font-weight:bold;">fett {pos}</span>'
                f' <span style="font-style:italic;">kursiv</span></p>' for t in LONG_TEXT)
            out.append(
                f'<Item ID="I{pos}" RNoPart="{i + 1}"><Qty>{(pos % 97) + 0.5:.3f}</Qty><QU>m2</QU>'
                f'<Description><CompleteText><DetailTxt><Text>{body}</Text></DetailTxt>'
                f'<OutlineText><OutlTxt><TextOutlTxt><p><span>Position {pos} Kurztext</span></p>'
                f'</TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description></Item>')
        out.append('</Itemlist></BoQBody></BoQCtgy>')
    out.append('</BoQBody></BoQ></Award></GAEB>')
    return "\n".join(out).encode("utf-8")


def p2000_bill(n_positions):
    out = ['#begin[GAEB]', ' #begin[GAEBInfo]', '  [Version]1.2[end]',
           '  [ProgSystem]report_bench[end]', '  [Zeichensatz]ANSI[end]', ' #end[GAEBInfo]',
           ' #begin[PrjInfo]', '  [Name]B-1[end]', '  [Bez]Benchmark-Projekt[end]',
           '  [Wae]EUR[end]', ' #end[PrjInfo]', ' #begin[Vergabe]', '  [DP]83[end]',
           '  #begin[LV]', '   #begin[LVInfo]', '    [Name]01[end]', '    [Bez]Benchmark[end]',
           '   #end[LVInfo]']
    areas = (n_positions + POSITIONS_PER_AREA - 1) // POSITIONS_PER_AREA
    pos = 0
    rtf_body = r"\par ".join(t.replace("\t", r"\tab ") for t in LONG_TEXT)
    for a in range(areas):
        out += ['   #begin[LVBereich]', f'    [OZ]{a + 1:02d}[end]', f'    [Bez]Bereich {a + 1}[end]']
        for i in range(min(POSITIONS_PER_AREA, n_positions - pos)):
            pos += 1
            rtf = (r"{\rtf1\ansi\ansicpg1252 " + rtf_body + r"\par {\b fett " + str(pos) +
                   r"} {\i kursiv}\par}")
            qty = f"{(pos % 97) + 0.5:.3f}".replace(".", ",")
            out += ['    #begin[Position]', f'     [OZ]{a + 1:02d}{i + 1:04d}[end]',
                    '     #begin[Beschreibung]', f'      [Kurztext]Position {pos} Kurztext[end]',
                    f'      [Langtext]{rtf}[end]', '     #end[Beschreibung]',
                    '     [ME]m2[end]', f'     [Menge]{qty}[end]', '    #end[Position]']
        out.append('   #end[LVBereich]')
    out += ['  #end[LV]', ' #end[Vergabe]', '#end[GAEB]']
    return "\r\n".join(out).encode("cp1252")


def run_measured(cmd):
    """Wall-clock seconds, CPU seconds (user + system) and peak resident memory in MB of one
    child process."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    cpu = usage.ru_utime + usage.ru_stime
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode("utf-8", "replace")
    proc.stderr.close()
    if proc.returncode not in (0,):
        print(f"  {' '.join(cmd)} ended with {proc.returncode}: {err.strip()}", file=sys.stderr)
    return wall, cpu, usage.ru_maxrss / 1024.0


def median_runs(commands, reps):
    """Runs the commands in turn, reps times, so that both see the same machine load; gives
    for each command the median wall, CPU and peak memory."""
    results = [[] for _ in commands]
    for _ in range(reps):
        for i, cmd in enumerate(commands):
            results[i].append(run_measured(cmd))
    return [tuple(statistics.median(r[k] for r in runs) for k in range(3)) for runs in results]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--tembrix", default=os.path.join(here, "..", "build-bench", "console", "tembrix"))
    ap.add_argument("--sizes", default="1000,10000,50000")
    ap.add_argument("--reps", type=int, default=7)
    ap.add_argument("--static", action="store_true", help="printed bill instead of a form")
    ap.add_argument("--keep", help="folder for the generated bills and PDFs")
    args = ap.parse_args()
    if not os.path.exists(args.tembrix):
        sys.exit(f"tembrix not found at {args.tembrix}; build it first (see the file's head)")
    sizes = [int(s) for s in args.sizes.split(",")]
    work = args.keep or tempfile.mkdtemp(prefix="varnet_bench_")
    os.makedirs(work, exist_ok=True)
    mode = ["-statisch"] if args.static else []

    print(f"{'size':>7} {'format':>6} {'MB in':>6} {'wall s':>7} {'cpu s':>7} {'us/pos':>7} "
          f"{'peak MB':>8} {'PDF MB':>7} | {'xmllint wall':>12} {'cpu':>6} {'MB':>7} | "
          f"{'wall x':>6} {'cpu x':>6} {'mem x':>6}")
    per_pos = {}
    wall_of = {}
    huge_pages = []
    for n in sizes:
        # Both formats and both xmllint runs alternate, so that every ratio of a size comes
        # from the same stretch of machine time.
        sources = {}
        for fmt, make, ext in (("XML", xml_bill, "x83"), ("P2000", p2000_bill, "p83")):
            sources[fmt] = os.path.join(work, f"bill_{n}.{ext}")
            with open(sources[fmt], "wb") as f:
                f.write(make(n))
        xml = sources["XML"]
        commands = [[args.tembrix, xml, "-o", xml + ".pdf"] + mode,
                    [args.tembrix, sources["P2000"], "-o", sources["P2000"] + ".pdf"] + mode,
                    ["xmllint", "--noout", xml],
                    ["env", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1", "xmllint", "--noout", xml]]
        measured = median_runs(commands, args.reps)
        xwall, xcpu, xmem = measured[2]
        for fmt, (wall, cpu, mem) in (("XML", measured[0]), ("P2000", measured[1])):
            src = sources[fmt]
            per_pos[(fmt, n)] = cpu / n
            wall_of[(fmt, n)] = wall
            line = (f"{n:>7} {fmt:>6} {os.path.getsize(src) / 1e6:>6.1f} {wall:>7.2f} {cpu:>7.2f} "
                    f"{cpu / n * 1e6:>7.1f} {mem:>8.1f} {os.path.getsize(src + '.pdf') / 1e6:>7.1f}")
            if fmt == "XML":
                line += (f" | {xwall:>12.2f} {xcpu:>6.2f} {xmem:>7.1f} | {wall / xwall:>6.2f} "
                         f"{cpu / xcpu:>6.2f} {mem / xmem:>6.2f}")
                hwall, hcpu, _ = measured[3]
                huge_pages.append(f"{n:>7}: huge-page xmllint wall {hwall:.2f} s, cpu {hcpu:.2f} s;"
                                  f" tembrix against it: wall x {wall / hwall:.2f},"
                                  f" cpu x {cpu / hcpu:.2f}")
            print(line, flush=True)
    for line in huge_pages:
        print(line)
    for n in sizes:
        print(f"GAEB 2000 / XML wall time at {n}: {wall_of[('P2000', n)] / wall_of[('XML', n)]:.2f}")
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        for fmt in ("XML", "P2000"):
            print(f"{fmt}: CPU per position at {hi} / at {lo}: "
                  f"{per_pos[(fmt, hi)] / per_pos[(fmt, lo)]:.2f}")
    print(f"files in {work}")


if __name__ == "__main__":
    main()
