#!/usr/bin/env python3
"""Mutated copies of real bills through tembrix (meant for the sanitizer build).

    fuzz/mutate_samples.py TEMBRIX SAMPLES_DIR [--count N] [--seed S] [--jobs J] [--keep DIR]

Each variant is a copy of one sample (GAEB DA XML, GAEB 2000 or GAEB 90), cut short, with bits flipped, with a quantity or
price made huge, not-a-number or infinite, or with one text or number stretched to hundreds of
thousands of characters (work that grows faster than the input shows there as a stall). Every run must end in an "OK" line with a PDF that
passes `qpdf --check`, or in a "FEHLER" line; a sanitizer report, another exit code, a stall
or a broken PDF is a failure. A copy cut before its last closing tag or block, and one with a
position's number out of range, must end in "FEHLER": an "OK" for it is a wrong result.
The variants live in a temporary folder (or --keep DIR) and never in the repository.
"""
import argparse
import concurrent.futures
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile

HUGE = [b"12345678901234567.89", b"1e308", b"-1e308", b"NaN", b"inf", b"-Infinity",
        b"99999999999999999999", b"1000000000000", b"1e400"]
# Position fields holding numbers: GAEB DA XML elements and GAEB 2000 keys.
XML_NUMBER = re.compile(rb"(<(?:\w+:)?(?:Qty|UP|IT)>)([^<]*)(</)")
P2000_NUMBER = re.compile(rb"(\[(?:Menge|EP|GB)\])([^\[\r\n]*)(\[end\])")
# Texts and numbers that can be stretched without breaking the file's syntax: in XML, text
# between tags (not the blanks that indent them); in GAEB 2000, any value.
XML_STRETCHABLE = re.compile(rb"(>)([^<>\s][^<>]{0,199})(<)")
P2000_STRETCHABLE = re.compile(rb"(\[\w+\])([^\[\r\n]{1,200})(\[end\])")
# A position's number, laid out apart from other texts; rare among the texts, so chosen as
# often as all of them.
XML_NUMBER_PART = re.compile(rb"( RNoPart=\")([^\"]{1,40})(\")")
P2000_NUMBER_PART = re.compile(rb"(\[OZ\])([^\[\r\n]{1,40})(\[end\])", re.IGNORECASE)


def kind_of(data):
    head = data[:4096].lstrip(b"\xef\xbb\xbf \t\r\n")
    if head.startswith(b"#begin["):
        return "p2000"
    if head.startswith(b"<?xml") or b"<GAEB" in data[:4096]:
        return "xml"
    # GAEB 90: lines of 80 columns, the first a header (00) or the start of a preamble (T0).
    if re.match(rb"(00|T0).{70,78}\d{6}\r?\n", head):
        return "gaeb90"
    return "other"


def essential_end(data, kind):
    """Bytes a copy must keep to be complete: up to the last closing block or root tag, or
    the type of GAEB 90's end record (99), or of the end of its last lot (33) in a file
    without one."""
    if kind == "p2000":
        return data.rfind(b"#end[")
    if kind == "xml":
        return data.rfind(b"</")
    if kind == "gaeb90":
        end = max(data.rfind(b"\n99"), data.rfind(b"\n33"))
        return end + 3 if end >= 0 else -1
    return -1


def mutate(rng, data, kind):
    """(variant, what, must_fail)"""
    roll = rng.random()
    if roll < 0.4:
        cut = rng.randrange(0, max(1, len(data)))
        end = essential_end(data, kind)
        return data[:cut], "cut at %d of %d" % (cut, len(data)), 0 <= cut < end
    if roll < 0.45:
        if rng.random() < 0.5:
            pattern = P2000_NUMBER_PART if kind == "p2000" else XML_NUMBER_PART
        else:
            pattern = P2000_STRETCHABLE if kind == "p2000" else XML_STRETCHABLE
        fields = list(pattern.finditer(data))
        if not fields:
            return mutate(rng, data, kind)
        m = rng.choice(fields)
        text = m.group(2)
        length = rng.randint(100_000, 2_000_000)
        # Whole repeats, so that no character or entity is cut in two.
        stretched = text * (length // len(text) + 1)
        variant = data[:m.start(2)] + stretched + data[m.end(2):]
        return variant, "%r stretched to %d bytes" % (text[:20], len(stretched)), False
    if roll < 0.75:
        b = bytearray(data)
        flips = rng.randint(1, 8)
        for _ in range(flips):
            i = rng.randrange(len(b))
            b[i] ^= 1 << rng.randrange(8)
        return bytes(b), "%d bits flipped" % flips, False
    pattern = P2000_NUMBER if kind == "p2000" else XML_NUMBER
    fields = list(pattern.finditer(data))
    if not fields:
        return mutate(rng, data, kind)
    m = rng.choice(fields)
    value = rng.choice(HUGE)
    variant = data[:m.start(2)] + value + data[m.end(2):]
    # Parts of a split quantity, sub-descriptions and markup items are not read, so they
    # may hold anything.
    inside = any(data.rfind(b"<" + tag, 0, m.start()) > data.rfind(b"</" + tag + b">", 0, m.start())
                 for tag in (b"QtySplit", b"SubDescr", b"MarkupItem"))
    return variant, "number %r -> %r" % (m.group(2)[:20], value), not inside


def run_one(tembrix, path, must_fail, what):
    pdf = path.with_suffix(".pdf")
    try:
        proc = subprocess.run([tembrix, str(path), "-o", str(pdf)], capture_output=True,
                              timeout=120, env=dict(os.environ, LANG="de_DE.UTF-8"))
    except subprocess.TimeoutExpired:
        return "failure", "stall (more than 120 s)"
    out = proc.stdout.decode("utf-8", "replace")
    err = proc.stderr.decode("utf-8", "replace")
    if "Sanitizer" in err or "runtime error:" in err:
        return "failure", "sanitizer report: " + err[-2000:]
    if proc.returncode == 0 and out.startswith("OK"):
        check = subprocess.run(["qpdf", "--check", str(pdf)], capture_output=True)
        if check.returncode != 0:
            return "failure", "qpdf --check: " + check.stdout.decode("utf-8", "replace")[-500:]
        if must_fail:
            return "failure", "wrong OK"
        return "ok", ""
    if proc.returncode == 2 and err.startswith("FEHLER"):
        return "fehler", err.strip().split("\n")[0]
    return "failure", "exit %d: %s %s" % (proc.returncode, out[-300:], err[-300:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tembrix")
    parser.add_argument("samples")
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--keep")
    args = parser.parse_args()

    samples = []
    for p in sorted(pathlib.Path(args.samples).rglob("*")):
        if p.is_file():
            data = p.read_bytes()
            kind = kind_of(data)
            if kind != "other" and data:
                samples.append((p, data, kind))
    if not samples:
        sys.exit("no bills (GAEB DA XML, GAEB 2000, GAEB 90) in " + args.samples)
    rng = random.Random(args.seed)
    work = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="varnet_mutants_"))
    work.mkdir(parents=True, exist_ok=True)

    jobs = []
    for n in range(args.count):
        source, data, kind = rng.choice(samples)
        variant, what, must_fail = mutate(rng, data, kind)
        path = work / ("v%05d%s" % (n, source.suffix))
        path.write_bytes(variant)
        jobs.append((path, must_fail, "%s: %s" % (source.name, what)))

    counts = {"ok": 0, "fehler": 0, "failure": 0}
    reasons = {}
    must_fail_count = 0
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_one, args.tembrix, p, mf, w): (p, mf, w) for p, mf, w in jobs}
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            path, must_fail, what = futures[future]
            must_fail_count += must_fail
            outcome, detail = future.result()
            counts[outcome] += 1
            if outcome == "fehler":
                # The message without the file's name, cut before details such as line numbers.
                reason = re.sub(r'"[^"]*v\d{5}[^"]*"', '"…"', detail.split(": ", 1)[-1])[:70]
                reasons[reason] = reasons.get(reason, 0) + 1
            if outcome == "failure":
                failures.append("%s (%s): %s" % (path.name, what, detail))
                print("FAILURE", failures[-1], flush=True)
            if done % 250 == 0:
                print("%d of %d done: OK %d, FEHLER %d, failures %d"
                      % (done, len(jobs), counts["ok"], counts["fehler"], counts["failure"]),
                      flush=True)

    for reason, n in sorted(reasons.items(), key=lambda r: -r[1])[:25]:
        print("%6d  %s" % (n, reason))
    print("variants: %d  OK: %d  FEHLER: %d  failures: %d  (must end in FEHLER: %d)"
          % (len(jobs), counts["ok"], counts["fehler"], counts["failure"], must_fail_count))
    if not args.keep:
        for p in work.iterdir():
            p.unlink()
        work.rmdir()
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
