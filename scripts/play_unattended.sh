#!/usr/bin/env bash
# Plays the program once without anyone at the screen: presses OK in the setup
# dialog, lets the piece play, ends it with Escape, and leaves a screenshot (PNG)
# and the sound it played (WAV) in OUT_DIR. Exits with the program's exit code.
# Runs on the display it is given; run.sh starts it under tests/win/with_xvfb.sh.
#   play_unattended.sh EXE WINE_BASE OUT_DIR SECONDS
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: play_unattended.sh EXE WINE_BASE OUT_DIR SECONDS" >&2
  exit 2
fi
exe=$1
base=$2
out=$3
seconds=$4
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-run.XXXXXX")
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Sound into a file instead of a sound card.
cat >"$work/asound.conf" <<CONF
pcm.!default { type file; slave.pcm "nullout"; file "$work/sound.raw"; format "raw" }
pcm.nullout { type null }
CONF
export ALSA_CONFIG_PATH="$work/asound.conf"

echo "run.sh: no display; running on a private Xvfb screen ($DISPLAY)"
"$root/tests/support/wine_run.sh" --base "$base" "$exe" &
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

sleep "$seconds"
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
exit "$status"
