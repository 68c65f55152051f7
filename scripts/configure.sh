# configure.sh: the one place that knows how each kind of build tree is
# configured, for run.sh, test.sh and bench.sh. Source it; it sets $qm_root
# from its own location and defines:
#
#   qm_tree_path NAME DEFAULT        prints NAME (or DEFAULT when NAME is empty) as an
#                                    absolute path; relative names are under the root.
#                                    Every function below resolves its trees this way.
#   qm_configure_native TREE MODE [CMAKE ARGS...]
#   qm_configure_win TREE NATIVE_TREE MODE
#   qm_configure_san TREE            the native tree with ASan and UBSan, unit suites only
#   qm_configure_fuzz TREE           clang and libFuzzer, the loader's fuzz target only
#   qm_configure_web TREE NATIVE_TREE MODE
#                                    Emscripten: the web page (src/web), with its browser
#                                    tests in MODE "tests" (they need the native tree's tools)
#   qm_build TREE [TARGET...]        builds everything, or the named targets
#   qm_song_file NATIVE_TREE         the composed module the Windows program embeds
#
# MODE is "run" (the program, the song composer and the tools; no test or
# benchmark, so none of their libraries is needed) or "tests" (everything: a
# missing test library fails the configure). The dependency groups of
# scripts/deps.sh that each needs are in $qm_run_groups and $qm_test_groups.
#
# QM_JOBS sets the number of parallel jobs (default: every core).

qm_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qm_jobs=${QM_JOBS:-$(nproc)}

# What a run needs: the native tree for the song and the capture tool, the
# Windows tree for the program, Wine with a private X screen and a private sound
# server to run it.
qm_run_groups="build cross wine sound capture"
# What the native tree needs with its tests and benchmarks (the reference players and
# their sample modules, GoogleTest, Google Benchmark), plus the other test trees.
qm_native_test_groups="build capture test player bench"
qm_test_groups="$qm_native_test_groups cross wine sound fuzz"

qm_tree_path() {
  local name=${1:-$2}
  case "$name" in
    /*) printf '%s\n' "$name" ;;
    *) printf '%s\n' "$qm_root/$name" ;;
  esac
}

qm_mode_args() {
  case "$1" in
    run) echo "-DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF" ;;
    tests) echo "-DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON" ;;
    *) echo "configure.sh: unknown mode '$1' (run or tests)" >&2; return 2 ;;
  esac
}

qm_configure_native() {
  local tree mode=$2 mode_args
  tree=$(qm_tree_path "$1")
  shift 2
  mode_args=$(qm_mode_args "$mode") || return
  # shellcheck disable=SC2086 # the mode's arguments are separate words
  cmake -S "$qm_root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release $mode_args "$@"
}

qm_song_file() {
  printf '%s\n' "$1/music/quillmere.xm"
}

# The Windows tree embeds the native tree's song, so the native tree builds it first.
qm_configure_win() {
  local tree native_tree mode=$3 mode_args
  tree=$(qm_tree_path "$1")
  native_tree=$(qm_tree_path "$2")
  mode_args=$(qm_mode_args "$mode") || return
  qm_build "$native_tree" quillmere_song
  # shellcheck disable=SC2086
  cmake -S "$qm_root" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qm_root/cmake/mingw-w64-x86_64.cmake" \
    -DQM_TEST_PREFIX=win. "-DQM_SONG_FILE=$(qm_song_file "$native_tree")" \
    "-DQM_NATIVE_TOOLS_DIR=$native_tree/tools" $mode_args
}

qm_configure_san() {
  cmake -S "$qm_root" -B "$(qm_tree_path "$1")" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON \
    -DQM_TEST_PREFIX=san. -DQM_BUILD_TOOLS=OFF -DQM_BUILD_BENCH=OFF
}

# Every library instrumented for coverage, ASan and UBSan; its one test fuzzes for a bounded time.
qm_configure_fuzz() {
  CC=clang CXX=clang++ cmake -S "$qm_root" -B "$(qm_tree_path "$1")" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_FUZZ=ON -DQM_SANITIZE=ON -DQM_TEST_PREFIX=fuzz. -DQM_BUILD_TOOLS=OFF -DQM_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
}

qm_build() {
  local tree
  tree=$(qm_tree_path "$1")
  shift
  if [ $# -gt 0 ]; then
    cmake --build "$tree" -j "$qm_jobs" --target "$@"
  else
    cmake --build "$tree" -j "$qm_jobs"
  fi
}

# emcc's JavaScript optimiser needs the node modules that Debian keeps here.
qm_node_path=/usr/share/nodejs

# The web page embeds the native tree's song; its tests compare with the native
# tree's capture tool and xmrender, so the native tree is built first for them.
qm_configure_web() {
  local tree native_tree mode=$3 tests=OFF
  tree=$(qm_tree_path "$1")
  native_tree=$(qm_tree_path "$2")
  qm_mode_args "$mode" >/dev/null || return
  [ "$mode" = tests ] && tests=ON
  qm_build "$native_tree" quillmere_song
  NODE_PATH=$qm_node_path emcmake cmake -S "$qm_root/src/web" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DQM_SONG_FILE=$(qm_song_file "$native_tree")" "-DQM_NATIVE_TOOLS_DIR=$native_tree/tools" \
    "-DQM_NODE_PATH=$qm_node_path" "-DQM_BUILD_TESTS=$tests"
}
