#!/usr/bin/env python3
"""Batch benchmark: converts every file of a folder (and its subfolders) in one tembrix call
with -j 1 and with -j N, alternating, and prints the wall-clock and CPU time of each (median of
--reps runs) and the ratio of the wall-clock times. The goal is a ratio of at most 0.6 with two
threads on two cores.

Usage: bench/batch_bench.py FOLDER [--tembrix PATH] [--threads 2] [--reps 5]

The files are copied to a temporary folder first, since the PDFs land beside their sources;
the folder itself is never written to. Files that are no bill take part as they would in a
user's call (their "FEHLER" lines). Figures depend on the machine; nothing here passes or
fails. Measure on a machine at rest: where other programs keep the cores busy, Linux shares
the CPU between sessions (autogroups), so that a second thread of the same session gains
little; the load average is printed for that reason.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def copy_tree(source, target):
    files = []
    for folder, _, names in os.walk(source):
        for name in sorted(names):
            src = os.path.join(folder, name)
            dst = os.path.join(target, os.path.relpath(src, source))
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)
            files.append(dst)
    return sorted(files)


def remove_outputs(folder, inputs):
    keep = set(inputs)
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if path not in keep:
                os.remove(path)


def run_once(tembrix, threads, files, folder):
    """Wall-clock and CPU seconds of one call, and its exit code and output."""
    remove_outputs(folder, files)
    before = os.times()
    start = time.perf_counter()
    done = subprocess.run([tembrix, "-j", str(threads)] + files, cwd=folder,
                          stdin=subprocess.DEVNULL, capture_output=True)
    wall = time.perf_counter() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + \
          (after.children_system - before.children_system)
    return wall, cpu, done.returncode, done.stdout + done.stderr


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--tembrix", default=os.path.join(here, "..", "build", "console",
                                                           "tembrix"))
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--reps", type=int, default=5)
    args = parser.parse_args()
    tembrix = os.path.abspath(args.tembrix)
    if not os.access(tembrix, os.X_OK):
        sys.exit(f"tembrix not found: {tembrix}")

    with tempfile.TemporaryDirectory(prefix="varnet-batch-bench-") as work:
        files = copy_tree(os.path.abspath(args.folder), work)
        if not files:
            sys.exit(f"no files in {args.folder}")
        size = sum(os.path.getsize(f) for f in files)
        print(f"{len(files)} files, {size / 1e6:.1f} MB, {os.cpu_count()} cores, "
              f"{args.reps} runs each, load average {os.getloadavg()[0]:.1f}")
        counts = [1, args.threads]
        walls = {n: [] for n in counts}
        cpus = {n: [] for n in counts}
        outputs = {}
        run_once(tembrix, 1, files, work)  # warm the file cache
        for _ in range(args.reps):
            for n in counts:
                wall, cpu, code, output = run_once(tembrix, n, files, work)
                walls[n].append(wall)
                cpus[n].append(cpu)
                outputs.setdefault(n, (code, output))
        remove_outputs(work, files)

    for n in counts:
        print(f"-j {n:<3} wall {statistics.median(walls[n]):7.3f} s   "
              f"cpu {statistics.median(cpus[n]):7.3f} s   exit code {outputs[n][0]}")
    ratio = statistics.median(walls[args.threads]) / statistics.median(walls[1])
    print(f"wall-clock -j {args.threads} / -j 1: {ratio:.2f} (goal: at most 0.60)")
    if outputs[1] != outputs[args.threads]:
        print("the output differs between the thread counts")


if __name__ == "__main__":
    main()
