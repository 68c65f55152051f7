#!/usr/bin/env bash
# Runs the piece: installs what is missing, builds the native tree (for the
# song the program embeds) and the Windows tree, then runs quillmere.exe under
# Wine. With $DISPLAY set it runs on that display for you to use. Without one
# it runs on a private Xvfb screen, presses OK in the setup dialog, lets the
# piece play a few seconds, then ends it with Escape, and leaves a screenshot
# (PNG) and the sound it played (WAV) under out/, then records the whole piece
# off screen to out/quillmere.mp4 (1920 x 1080, widescreen; tools/capture).
#   ./run.sh                 QM_RUN_SECONDS (default 8) sets how long it plays without a display
#                            QM_CAPTURE_SECONDS shortens the recording (default: one pass of the text)
# QM_NATIVE_TREE and QM_WIN_TREE name other build trees than build/native and build/win
# (absolute, or relative to the project root). Both are configured without the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
# shellcheck source=scripts/configure.sh
. scripts/configure.sh

# shellcheck disable=SC2086 # the groups are separate words
scripts/deps.sh $qm_run_groups

native_tree=$(qm_tree_path "${QM_NATIVE_TREE:-}" build/native)
win_tree=$(qm_tree_path "${QM_WIN_TREE:-}" build/win)

qm_configure_native "$native_tree" run
qm_configure_win "$win_tree" "$native_tree" run
qm_build "$win_tree" quillmere
exe="$win_tree/src/app/quillmere.exe"
base="$win_tree/wine-base"

if [ -n "${DISPLAY:-}" ]; then
  echo "run.sh: running on $DISPLAY"
  exec tests/support/wine_run.sh --base "$base" "$exe"
fi

# No display: a private 1920 x 1080 screen with a window manager, and a private
# sound card that plays in real time, recorded to a file.
out="$root/out"
mkdir -p "$out"
status=0
tests/win/with_xvfb.sh --size 1920x1080 --wm -- \
  scripts/play_unattended.sh "$exe" "$base" "$out" "${QM_RUN_SECONDS:-8}" || status=$?

# And a recording of the whole piece made without any screen: one pass of the
# text, 1920 x 1080 widescreen, drawn off screen by the capture tool (tools/capture).
qm_build "$native_tree" capture
capture_length=()
if [ -n "${QM_CAPTURE_SECONDS:-}" ]; then
  capture_length=(--seconds "$QM_CAPTURE_SECONDS")
fi
echo "run.sh: recording the piece to $out/quillmere.mp4 (1920 x 1080, widescreen)"
capture_status=0
"$native_tree/tools/capture" --size 1920x1080 --widescreen "${capture_length[@]}" "$out/quillmere.mp4" \
  || capture_status=$?
if [ "$capture_status" -eq 0 ]; then
  echo "run.sh: recording:  $out/quillmere.mp4"
else
  echo "run.sh: the recording failed (exit code $capture_status)" >&2
  [ "$status" -ne 0 ] || status=$capture_status
fi
exit "$status"
