#!/usr/bin/env bash
# Plants the faults of tests/mutants/faults.txt one at a time in a copy of the
# project (build/mutants/tree), rebuilds incrementally, runs the tests each fault
# names and prints which faults survived. Not part of CI: maintainers run it
# after a change to see whether the tests still catch what matters.
#   scripts/mutants.sh [--under src/scene,src/app] [--only REGEX] [--list | --check]
# Builds with QM_JOBS (6) jobs. Details: scripts/mutants.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh build cross wine player capture
exec python3 scripts/mutants.py "$@"
