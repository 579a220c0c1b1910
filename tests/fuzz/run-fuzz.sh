#!/usr/bin/env bash
# Fuzzes the C interface target of one build tree for a bounded time, starting from the committed
# corpus. New inputs and crash reports go into the build tree, never into the repository.
# Usage: tests/fuzz/run-fuzz.sh BUILD_DIR SECONDS [libFuzzer options...]
set -euo pipefail
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
target=$build/tests/fuzz/capi_fuzz
work=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts/
log=$build/fuzz.log
mkdir -p "$work" "$artifacts"

status=0
"$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$artifacts" "$@" \
  "$work" "$root/tests/fuzz/corpus/capi" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "FAILED: $target after ${runs:-?} runs; the input is in $artifacts, the log in $log" >&2
  exit "$status"
fi
echo "$target: ${runs:-?} runs in ${seconds} s, no failure; corpus $(ls "$work" | wc -l) inputs in $work"
