#!/usr/bin/env bash
# Runs every test of the project: installs what is missing, builds the native,
# the sanitized and the Windows trees, and runs all their tests in one CTest run
# (Windows programs under Wine). Ends with CTest's summary; non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/deps.sh build cross wine player capture

jobs=$(nproc)
generator=(-G Ninja)

cmake -S . -B build/win "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQM_TEST_PREFIX=win.
cmake --build build/win -j "$jobs"

cmake -S . -B build/san "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON \
  -DQM_TEST_PREFIX=san. -DQM_BUILD_TOOLS=OFF -DQM_BUILD_BENCH=OFF
cmake --build build/san -j "$jobs"

cmake -S . -B build/native "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  "-DQM_EXTRA_TEST_TREES=$root/build/san;$root/build/win"
cmake --build build/native -j "$jobs"

ctest --test-dir build/native --output-on-failure -j "$jobs" --timeout 900
