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
# QM_NATIVE_TREE and QM_WIN_TREE name other build trees than build/native and build/win.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

# The native tree is the one the tests use too, and configuring it needs every
# group (the reference players, OSMesa), so everything is installed up front.
scripts/deps.sh build cross wine player capture

native_tree=${QM_NATIVE_TREE:-build/native}
win_tree=${QM_WIN_TREE:-build/win}
jobs=$(nproc)

cmake -S . -B "$native_tree" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$native_tree" -j "$jobs" --target quillmere_song
song="$root/$native_tree/music/quillmere.xm"

cmake -S . -B "$win_tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQM_TEST_PREFIX=win. "-DQM_SONG_FILE=$song" "-DQM_NATIVE_TOOLS_DIR=$root/$native_tree/tools"
cmake --build "$win_tree" -j "$jobs" --target quillmere
exe="$root/$win_tree/src/app/quillmere.exe"
base="$root/$win_tree/wine-base"

if [ -n "${DISPLAY:-}" ]; then
  echo "run.sh: running on $DISPLAY"
  exec tests/support/wine_run.sh --base "$base" "$exe"
fi

# No display: a private screen with a window manager, and sound into a file.
out="$root/out"
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-run.XXXXXX")
xvfb_pid=
wm_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
wm_pid=$!

cat >"$work/asound.conf" <<CONF
pcm.!default { type file; slave.pcm "nullout"; file "$work/sound.raw"; format "raw" }
pcm.nullout { type null }
CONF
export ALSA_CONFIG_PATH="$work/asound.conf"

echo "run.sh: no display; running on a private Xvfb screen ($DISPLAY, 1920 x 1080)"
tests/support/wine_run.sh --base "$base" "$exe" &
program_pid=$!

dialog=
for _ in $(seq 1 150); do
  dialog=$(xdotool search --name '^Display Setup$' 2>/dev/null | head -n1 || true)
  [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || { echo "run.sh: the setup dialog did not appear" >&2; exit 1; }
sleep 0.5
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool key Return  # OK: the desktop's size, fullscreen

sleep "${QM_RUN_SECONDS:-8}"
xwd -root -silent | convert xwd:- "$out/quillmere.png"
window=$(xdotool search --name '^Quillmere$' 2>/dev/null | head -n1 || true)
if [ -n "$window" ]; then
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
fi
xdotool key Escape
status=0
wait "$program_pid" || status=$?
program_pid=
echo "run.sh: the program ended with exit code $status"

# Wine's ALSA output plays 44100 Hz, 16-bit little-endian stereo here; give it a WAV header.
if [ -s "$work/sound.raw" ]; then
  python3 - "$work/sound.raw" "$out/quillmere.wav" <<'PY'
import sys, wave
with open(sys.argv[1], "rb") as raw, wave.open(sys.argv[2], "wb") as wav:
    wav.setnchannels(2)
    wav.setsampwidth(2)
    wav.setframerate(44100)
    wav.writeframes(raw.read())
PY
  echo "run.sh: sound:      $out/quillmere.wav"
else
  echo "run.sh: no sound was played (nothing reached the ALSA file device)"
fi
echo "run.sh: screenshot: $out/quillmere.png"

# And a recording of the whole piece made without any screen: one pass of the
# text, 1920 x 1080 widescreen, drawn off screen by the capture tool (tools/capture).
cmake --build "$native_tree" -j "$jobs" --target capture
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
