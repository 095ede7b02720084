#!/usr/bin/env bash
# run.sh BUILD SECONDS [NAME...]: runs each fuzzer of BUILD (all by default) for SECONDS from its
# seed corpus in fuzz/corpus/NAME/, prints its executions per second and total, and fails on the
# first finding. New inputs go to BUILD/fuzz-corpus/NAME/, never into the tree's seeds; a
# finding is written to BUILD/fuzz-findings/NAME/.
set -euo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for d in "$here"/corpus/*/; do names+=("$(basename "$d")"); done
fi
# The reports must end the run with a failure; leaks are findings too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer || true)}
# The device fuzzers make their images from the build's modules and profiles.
export CE_BUILD_DIR=$(cd "$build" && pwd)
status=0
for name in "${names[@]}"; do
  program=$build/bin/${name}_fuzzer
  if [ ! -x "$program" ]; then
    echo "fuzz: $program is not built" >&2
    status=1
    continue
  fi
  work=$build/fuzz-corpus/$name
  findings=$build/fuzz-findings/$name
  mkdir -p "$work" "$findings"
  log=$build/fuzz-$name.log
  start=$SECONDS
  # Each input must finish within 10 s; more than 2 GB of memory is a finding.
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$here/corpus/$name" >"$log" 2>&1; then
    result=ok
  else
    result=FINDING
    status=1
  fi
  runs=$(grep -a '^stat::number_of_executed_units' "$log" | tail -n 1 | awk '{print $2}' || true)
  rate=$(grep -a '^stat::average_exec_per_sec' "$log" | tail -n 1 | awk '{print $2}' || true)
  echo "fuzz $name: $result, ${runs:-?} executions in $((SECONDS - start)) s, ${rate:-?} per second"
  if [ $result != ok ]; then
    grep -a -A40 -m1 -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|Test unit written' "$log" | head -60 >&2 || true
    echo "fuzz $name: the whole log is $log; the input is in $findings/" >&2
  fi
done
exit $status
