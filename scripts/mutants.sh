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
# shellcheck source=scripts/configure.sh
. scripts/configure.sh
# shellcheck disable=SC2086 # the groups are separate words on purpose
scripts/deps.sh $qm_native_test_groups cross wine
QM_JOBS=${QM_JOBS:-6} exec python3 scripts/mutants.py "$@"
