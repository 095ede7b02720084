#!/usr/bin/env bash
# run.sh BUILD SECONDS [NAME...]: runs each fuzzer of BUILD (all by default) for SECONDS from its
# seed corpus in fuzz/corpus/NAME/, prints its executions (total and per second) and its peak
# memory, and fails on the first finding. New inputs go to BUILD/fuzz-corpus/NAME/, never into the
# tree's seeds; a finding is written to BUILD/fuzz-findings/NAME/.
set -euo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for d in "$here"/corpus/*/; do names+=("$(basename "$d")"); done
fi
# What each fuzzer gets besides its corpus: the largest input libFuzzer makes (without one it stays
# at its largest seed or 4 KB) and a dictionary. The sizes reach a registry key well past 512
# levels (2 bytes a level, 3 inside a profile's JSON strings), a resource bitmap of a whole
# 240 x 320 panel, eight escape calls with buffers of 1024 bytes, one 144-byte configuration.
declare -A options=(
  [regedit]="-max_len=8192 -dict=$here/regedit.dict"
  [profile]="-max_len=8192 -dict=$here/regedit.dict"
  [scenario]="-max_len=8192"
  [cabinet]="-max_len=8192"
  [resources]="-max_len=262144"
  [validation]="-max_len=144"
  [escape]="-max_len=8264"
)
# The reports must end the run with a failure; leaks are findings too. The i386 allocator never
# gives memory back, and its default quarantine (256 MB of freed blocks, about 2.5 times that
# with their redzones when they are small) kept the regedit fuzzer's memory rising past 700 MB;
# 64 MB still keeps the blocks of the last thousand or so inputs poisoned.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:quarantine_size_mb=64}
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
  # Each input must finish within 10 s; more than 1 GB of memory is a finding.
  # shellcheck disable=SC2086 # the options are words
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
      ${options[$name]:-} -artifact_prefix="$findings/" "$work" "$here/corpus/$name" >"$log" 2>&1; then
    result=ok
  else
    result=FINDING
    status=1
  fi
  runs=$(grep -a '^stat::number_of_executed_units' "$log" | tail -n 1 | awk '{print $2}' || true)
  rate=$(grep -a '^stat::average_exec_per_sec' "$log" | tail -n 1 | awk '{print $2}' || true)
  peak=$(grep -a '^stat::peak_rss_mb' "$log" | tail -n 1 | awk '{print $2}' || true)
  echo "fuzz $name: $result, ${runs:-?} executions in $((SECONDS - start)) s, ${rate:-?} per second," \
    "peak ${peak:-?} MB"
  if [ $result != ok ]; then
    grep -a -A40 -m1 -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|Test unit written' "$log" | head -60 >&2 || true
    echo "fuzz $name: the whole log is $log; the input is in $findings/" >&2
  fi
done
exit $status
