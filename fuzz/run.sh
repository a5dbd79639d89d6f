#!/usr/bin/env bash
# Runs every libFuzzer target (or the ones named) for a budget, niced, and prints the
# executions and time of each:
#   fuzz/run.sh SECONDS [TARGET...]      e.g. fuzz/run.sh 600 report p2000
# FUZZ_RUNS=N stops a target after N executions instead, when that comes first.
# FUZZ_WORKERS=N runs N copies of each target at once on the same corpus (one per core for a
# slow target); the executions printed are theirs together, each copy logs to <target>-<k>.log.
# Builds build-fuzz/ with clang and the sanitizers first. Findings (crash-*, leak-*,
# timeout-*) land in build-fuzz/findings/<target>/; new inputs in build-fuzz/corpus/<target>/,
# so the seeds (fuzz/corpus/ and the test fixtures the build names) stay as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build="$root/build-fuzz"

if [ $# -eq 0 ]; then
  set -- $(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARNET_BUILD_FUZZERS=ON -DVARNET_BUILD_BID=ON -DVARNET_BUILD_GUI=OFF -DVARNET_BUILD_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$build" -j "$(nproc)" $(printf -- '--target fuzz_%s ' "$@") >/dev/null
runs=()
[ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
workers=${FUZZ_WORKERS:-1}
# Most of a target's time goes to the sanitizer's heap under the libraries' many small blocks:
# without allocation stacks and with a 32 MB quarantine (instead of 256 MB, whose blocks come
# back cold from the cache) the bid's target runs half as fast again. A use after free still
# shows within 32 MB of later frees; replay a finding with ASAN_OPTIONS= for its stacks.
export ASAN_OPTIONS=${ASAN_OPTIONS-malloc_context_size=0:quarantine_size_mb=32}
case $workers in '' | *[!0-9]* | 0) echo "FUZZ_WORKERS must be a count of 1 or more" >&2; exit 2 ;; esac

printf '%-16s %14s %8s %10s  %s\n' target executions seconds "exec/s" result
status=0
for t in "$@"; do
  work="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  mapfile -t seeds <"$build/fuzz/seeds_$t.txt"
  logs=()
  for k in $(seq 1 "$workers"); do
    if [ "$workers" -eq 1 ]; then logs+=("$build/findings/$t.log"); else logs+=("$build/findings/$t-$k.log"); fi
  done
  start=$(date +%s)
  pids=()
  for log in "${logs[@]}"; do
    # -rss_limit_mb bounds one input's memory; -timeout marks an input that stalls.
    nice -n 10 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" "${runs[@]}" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "${seeds[@]}" >"$log" 2>&1 &
    pids+=($!)
  done
  result=OK
  for k in "${!pids[@]}"; do
    if ! wait "${pids[$k]}"; then result="FINDING (see ${logs[$k]})"; status=1; fi
  done
  elapsed=$(( $(date +%s) - start ))
  execs=0 rate=0
  for log in "${logs[@]}"; do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    r=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    execs=$(( execs + ${n:-0} )) rate=$(( rate + ${r:-0} ))
  done
  printf '%-16s %14s %8s %10s  %s\n' "$t" "$execs" "$elapsed" "$rate" "$result"
done
exit $status
