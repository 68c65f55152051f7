#!/usr/bin/env bash
# Runs every test of the project: installs what is missing, builds the native,
# the Windows, the sanitized, the fuzzing and the web trees, and runs all their tests in one CTest run
# (Windows programs under Wine). Ends with CTest's summary; non-zero on any failure.
# QM_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
# shellcheck source=scripts/configure.sh
. scripts/configure.sh

# shellcheck disable=SC2086 # the groups are separate words
scripts/deps.sh $qm_test_groups web

native=$root/build/native
win=$root/build/win
san=$root/build/san
fuzz=$root/build/fuzz
web=$root/build/web

# Native first: it builds the tools, among them the composer whose module the
# Windows program embeds. Its CTest runs the other trees' tests too.
qm_configure_native "$native" tests "-DQM_EXTRA_TEST_TREES=$win;$san;$fuzz;$web"
qm_build "$native"

qm_configure_win "$win" "$native" tests
qm_build "$win"

qm_configure_san "$san"
qm_build "$san"

# The libFuzzer targets (tests/fuzz).
qm_configure_fuzz "$fuzz"
qm_build "$fuzz"

# The web page (Emscripten) and its browser tests in headless Chromium.
qm_configure_web "$web" "$native" tests
qm_build "$web"

ctest --test-dir "$native" --output-on-failure -j "$qm_jobs" --timeout 900
