#!/usr/bin/env bash
# Runs one benchmark program of the native tree: installs what is missing,
# configures and builds build/native (Release), then runs the program.
#   ./bench.sh                 lists the benchmarks
#   ./bench.sh NAME [ARGS...]  runs one; ARGS go to the program (--benchmark_filter=...)
# QM_BENCH_TREE names another build tree than build/native.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

# One line per benchmark: name, CMake target (under bench/), dependency groups
# of scripts/deps.sh (comma-separated), what it measures.
benchmarks=(
  "scene|scene_bench|build|colour wheel build against its 43 MB memory floor; the scroller's busiest frame"
  "player|player_bench|build,player|our XM player against libxmp and libopenmpt: seconds of audio per CPU second"
  "capture|capture_bench|build,capture|the capture tool: recorded frames per second at 1280x720 and 1920x1080 (300 frames)"
  "startup|quillmere|build,cross,wine|quillmere.exe under Wine: process start to the first presented frame; its size"
  "mutants|-|build,cross,wine,player,capture|planted faults of tests/mutants/faults.txt: which ones the tests let through (scripts/mutants.sh)"
)

list() {
  echo "usage: ./bench.sh NAME [benchmark arguments]"
  echo
  printf '  %-10s %s\n' NAME "WHAT IT MEASURES"
  for line in "${benchmarks[@]}"; do
    IFS='|' read -r name _ _ what <<<"$line"
    printf '  %-10s %s\n' "$name" "$what"
  done
}

if [ $# -eq 0 ]; then
  list
  exit 0
fi

wanted=$1
shift
target=""
groups=""
for line in "${benchmarks[@]}"; do
  IFS='|' read -r name t g _ <<<"$line"
  if [ "$name" = "$wanted" ]; then
    target=$t
    groups=$g
  fi
done
if [ -z "$target" ]; then
  echo "bench.sh: no benchmark named '$wanted'" >&2
  list >&2
  exit 2
fi

# mutants plants faults in a copy of the tree and runs the tests (not a benchmark program).
if [ "$wanted" = mutants ]; then
  exec scripts/mutants.sh "$@"
fi

# startup times the Windows program under Wine (Windows tree, not a benchmark program).
if [ "$wanted" = startup ]; then
  # shellcheck disable=SC2086
  scripts/deps.sh ${groups//,/ }
  native_tree=${QM_NATIVE_TREE:-build/native}
  win_tree=${QM_WIN_TREE:-build/win}
  cmake -S . -B "$native_tree" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$native_tree" -j "$(nproc)" --target quillmere_song
  cmake -S . -B "$win_tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQM_TEST_PREFIX=win. "-DQM_SONG_FILE=$root/$native_tree/music/quillmere.xm" \
    "-DQM_NATIVE_TOOLS_DIR=$root/$native_tree/tools"
  cmake --build "$win_tree" -j "$(nproc)" --target quillmere
  exec tests/e2e/startup_bench.sh "$root/$win_tree/src/app/quillmere.exe" "$root/$win_tree/wine-base" "$@"
fi

# shellcheck disable=SC2086 # the groups are separate words on purpose
scripts/deps.sh ${groups//,/ }

tree=${QM_BENCH_TREE:-build/native}
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$tree" -j "$(nproc)" --target "$target"
exec "$tree/bench/$target" "$@"
