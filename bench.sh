#!/usr/bin/env bash
# Runs one benchmark: installs what is missing, configures and builds what it
# needs (the native tree in Release, with its tests and benchmarks), then runs it.
#   ./bench.sh                 lists the benchmarks
#   ./bench.sh NAME [ARGS...]  runs one; ARGS go to the program (--benchmark_filter=...)
# QM_BENCH_TREE names another native tree than build/native, QM_WIN_TREE another
# Windows tree than build/win, QM_WEB_TREE another web tree than build/web
# (absolute, or relative to the project root).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
# shellcheck source=scripts/configure.sh
. scripts/configure.sh

# One line per benchmark: name | how it runs | dependency groups of scripts/deps.sh
# beyond the native tree's (comma-separated, may be empty) | what it measures.
# How it runs:
#   bench TARGET    the benchmark program bench/TARGET of the native tree
#   win SCRIPT      SCRIPT EXE WINE_BASE ARGS..., after building quillmere.exe
#   native SCRIPT   SCRIPT NATIVE_TREE ARGS..., after building the whole native tree
#   e2e SCRIPT      SCRIPT ARGS... with the end-to-end scripts' environment (QM_EXE,
#                   QM_PROBE, QM_WINE_BASE, QM_SONG, QM_XMRENDER), after building
#                   quillmere.exe, probe.exe and xmrender
#   script SCRIPT   SCRIPT ARGS... alone: it installs and builds what it needs itself
#   web SCRIPT      node SCRIPT --site SITE --tools TOOLS ARGS..., after building the web
#                   tree and the native tree's capture tool
benchmarks=(
  "scene|bench scene_bench||colour wheel build against its 43 MB memory floor; the scroller's busiest frame"
  "player|bench player_bench||our XM player against libxmp and libopenmpt: seconds of audio per CPU second"
  "capture|bench capture_bench||the capture tool: recorded frames per second at 1280x720 and 1920x1080 (300 frames)"
  "startup|win tests/e2e/startup_bench.sh|cross,wine|quillmere.exe under Wine: process start to the first presented frame; its size"
  "passrate|e2e tests/e2e/pass_rate_bench.sh|cross,wine,sound|quillmere.exe under Wine: passes a second, windowed 800x600 and fullscreen 1920x1080 (SECONDS, 20)"
  "longrun|e2e tests/e2e/long_run.sh|cross,wine,sound|10 minutes windowed under Wine: memory, GDI and USER objects, pass rate, real-time sound (SECONDS, 600)"
  "differential|bench differential_explorer||generated modules, our player against libopenmpt: agreement rate, effects left in the shrunk differing ones (--seeds N --jobs J)"
  "mutants|script scripts/mutants.sh||planted faults of tests/mutants/faults.txt: which ones the tests let through"
  "web|web tests/web/bench.mjs|web|the web page's frame time in headless Chromium next to the capture tool's, 1280x720 and 1920x1080"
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
how=""
groups=""
for line in "${benchmarks[@]}"; do
  IFS='|' read -r name h g _ <<<"$line"
  if [ "$name" = "$wanted" ]; then
    how=$h
    groups=$g
  fi
done
if [ -z "$how" ]; then
  echo "bench.sh: no benchmark named '$wanted'" >&2
  list >&2
  exit 2
fi

read -r kind what <<<"$how"
if [ "$kind" = script ]; then
  exec "$what" "$@"
fi

# shellcheck disable=SC2086 # the groups are separate words on purpose
scripts/deps.sh $qm_native_test_groups ${groups//,/ }

tree=$(qm_tree_path "${QM_BENCH_TREE:-}" build/native)
qm_configure_native "$tree" tests

case "$kind" in
  bench)
    qm_build "$tree" "$what"
    exec "$tree/bench/$what" "$@"
    ;;
  win)
    win_tree=$(qm_tree_path "${QM_WIN_TREE:-}" build/win)
    qm_configure_win "$win_tree" "$tree" tests
    qm_build "$win_tree" quillmere
    exec "$what" "$win_tree/src/app/quillmere.exe" "$win_tree/wine-base" "$@"
    ;;
  native)
    qm_build "$tree"
    exec "$what" "$tree" "$@"
    ;;
  e2e)
    win_tree=$(qm_tree_path "${QM_WIN_TREE:-}" build/win)
    qm_configure_win "$win_tree" "$tree" tests
    qm_build "$win_tree" quillmere qm_probe
    qm_build "$tree" xmrender
    export QM_EXE="$win_tree/src/app/quillmere.exe" QM_PROBE="$win_tree/tests/e2e/probe.exe" \
      QM_WINE_BASE="$win_tree/wine-base" QM_SONG="$(qm_song_file "$tree")" QM_XMRENDER="$tree/tools/xmrender"
    exec bash "$what" "$@"
    ;;
  web)
    web_tree=$(qm_tree_path "${QM_WEB_TREE:-}" build/web)
    qm_build "$tree" capture
    qm_configure_web "$web_tree" "$tree" run
    qm_build "$web_tree"
    exec node "$what" --site "$web_tree/site" --tools "$tree/tools" "$@"
    ;;
  *)
    echo "bench.sh: benchmark '$wanted' runs in an unknown way: '$how'" >&2
    exit 2
    ;;
esac
