#!/usr/bin/env bash
# Folds the inputs of fuzz runs (build/fuzz*/fuzz-corpus) that add coverage into the committed
# corpus, with libFuzzer's merge: only inputs that reach code the corpus does not yet reach are kept
# (edges, not hit counts, so the committed corpus stays small).
# Usage: tests/fuzz/merge-corpus.sh [BUILD_DIR]   (default build/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/fuzz}
corpus=$root/tests/fuzz/corpus/capi
before=$(ls "$corpus" | wc -l)
found=()
for dir in "$root"/build/fuzz*/fuzz-corpus; do
  [ -d "$dir" ] && found+=("$dir")
done
[ ${#found[@]} -gt 0 ] || { echo "no fuzz-corpus folder under build/fuzz*: run make fuzz-long first" >&2; exit 1; }
"$build/tests/fuzz/capi_fuzz" -merge=1 -use_counters=0 -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=64 "$corpus" "${found[@]}" \
  >"$build/merge.log" 2>&1
echo "corpus: $before -> $(ls "$corpus" | wc -l) inputs in $corpus"
