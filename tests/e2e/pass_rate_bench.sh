#!/usr/bin/env bash
# The pass-rate benchmark: pass_rate.sh windowed at 800 x 600 and fullscreen at
# 1920 x 1080, SECONDS each (default 20), one after the other; the aim is 62.5
# passes a second in both.
#   pass_rate_bench.sh [SECONDS]     (QM_EXE, QM_PROBE, QM_WINE_BASE as for e2e_lib.sh)
set -euo pipefail
seconds=${1:-20}
here=$(cd "$(dirname "$0")" && pwd)
for mode in windowed fullscreen; do
  bash "$here/pass_rate.sh" "$mode" "$seconds" | grep -v ': PASS$'
done
