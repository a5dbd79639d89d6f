#!/usr/bin/env bash
# Runs every libFuzzer target (or the ones named) for a budget, niced, and prints the
# executions and time of each:
#   fuzz/run.sh SECONDS [TARGET...]      e.g. fuzz/run.sh 600 report p2000
# FUZZ_RUNS=N stops a target after N executions instead, when that comes first.
# Builds build-fuzz/ with clang and the sanitizers first. Findings (crash-*, leak-*,
# timeout-*) land in build-fuzz/findings/<target>/; new inputs in build-fuzz/corpus/<target>/,
# so the seeds (fuzz/corpus/ and the test fixtures the build names) stay as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build="$root/build-fuzz"

if [ $# -eq 0 ]; then
  # Without the bid, which the fuzzing build cannot compile (see CMakeLists.txt).
  set -- $(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//' | grep -vx bid)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARNET_BUILD_FUZZERS=ON -DVARNET_BUILD_GUI=OFF -DVARNET_BUILD_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$build" -j "$(nproc)" $(printf -- '--target fuzz_%s ' "$@") >/dev/null
runs=()
[ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")

printf '%-16s %14s %8s %10s  %s\n' target executions seconds "exec/s" result
status=0
for t in "$@"; do
  work="$build/corpus/$t" findings="$build/findings/$t" log="$build/findings/$t.log"
  mkdir -p "$work" "$findings"
  mapfile -t seeds <"$build/fuzz/seeds_$t.txt"
  start=$(date +%s)
  set +e
  # -rss_limit_mb bounds one input's memory; -timeout marks an input that stalls.
  nice -n 10 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" "${runs[@]}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  set -e
  elapsed=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=OK
  if [ "$rc" -ne 0 ]; then result="FINDING (see $log)"; status=1; fi
  printf '%-16s %14s %8s %10s  %s\n' "$t" "${execs:-?}" "$elapsed" "${rate:-?}" "$result"
done
exit $status
