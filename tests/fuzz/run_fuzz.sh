#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time from its seeds; fails on any crash,
# sanitizer report, leak, timeout or excess memory.
#   run_fuzz.sh FUZZER WORKDIR SECONDS SEEDDIR [SEEDDIR...]
set -euo pipefail
fuzzer=$1 work=$2 seconds=$3
shift 3
mkdir -p "$work/corpus" "$work/artifacts"
seeds=()
for dir in "$@"; do
  if [ -d "$dir" ]; then
    seeds+=("$dir")
  else
    echo "run_fuzz.sh: seed folder $dir is missing; fuzzing without it"
  fi
done
# New inputs go to the first folder, the tree's own; the seed folders are only read.
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "${seeds[@]}"
