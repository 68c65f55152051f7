#!/usr/bin/env bash
# Runs every test of the project: installs what is missing, builds the native,
# the Windows, the sanitized and the fuzzing trees, and runs all their tests in one CTest run
# (Windows programs under Wine). Ends with CTest's summary; non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/deps.sh build cross wine player capture

jobs=$(nproc)
generator=(-G Ninja)
trees=("$root/build/win" "$root/build/san" "$root/build/fuzz")
extra_trees=$(IFS=';'; echo "${trees[*]}")

# Native first: it builds the tools, among them the composer whose module the
# Windows program embeds.
cmake -S . -B build/native "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  "-DQM_EXTRA_TEST_TREES=$extra_trees"
cmake --build build/native -j "$jobs"

cmake -S . -B build/win "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQM_TEST_PREFIX=win. "-DQM_SONG_FILE=$root/build/native/music/quillmere.xm" \
  "-DQM_NATIVE_TOOLS_DIR=$root/build/native/tools"
cmake --build build/win -j "$jobs"

cmake -S . -B build/san "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON \
  -DQM_TEST_PREFIX=san. -DQM_BUILD_TOOLS=OFF -DQM_BUILD_BENCH=OFF
cmake --build build/san -j "$jobs"

# The libFuzzer targets (tests/fuzz): clang, every library instrumented for coverage,
# ASan and UBSan; its one test fuzzes for a bounded time.
CC=clang CXX=clang++ cmake -S . -B build/fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_FUZZ=ON -DQM_SANITIZE=ON -DQM_TEST_PREFIX=fuzz. -DQM_BUILD_TOOLS=OFF -DQM_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build build/fuzz -j "$jobs"

ctest --test-dir build/native --output-on-failure -j "$jobs" --timeout 900
