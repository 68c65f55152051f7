#!/usr/bin/env bash
# Plays the program once without anyone at the screen: presses OK in the setup
# dialog, lets the piece play, ends it with Escape, and leaves a screenshot (PNG)
# and the sound it played (WAV) in OUT_DIR. Exits with the program's exit code.
# The sound card is a private PulseAudio null sink recorded in real time
# (tests/support/pulse_sink.sh), so the WAV, from OK to the end, is as long as
# the run.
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
# shellcheck source=../tests/support/pulse_sink.sh
. "$root/tests/support/pulse_sink.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-run.XXXXXX")
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  pulse_sink_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Sound into a sound card of its own that plays in real time, recorded to a file.
pulse_sink_start "$work/pulse" "$work/sound.raw" || { echo "run.sh: $pulse_sink_error" >&2; exit 1; }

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
recorded_before_ok=$(stat -c %s "$work/sound.raw")
ok_ns=$(date +%s%N)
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
run_ns=$(($(date +%s%N) - ok_ns))
pulse_sink_stop
echo "run.sh: the program ended with exit code $status"

# The sink records 44100 Hz, 16-bit little-endian stereo; from OK on, with a WAV header.
python3 - "$work/sound.raw" "$recorded_before_ok" "$out/quillmere.wav" "$run_ns" <<'PY'
import sys, wave
raw = open(sys.argv[1], "rb").read()[int(sys.argv[2]) // 4 * 4:]
with wave.open(sys.argv[3], "wb") as wav:
    wav.setnchannels(2)
    wav.setsampwidth(2)
    wav.setframerate(44100)
    wav.writeframes(raw)
sound = raw.strip(b"\0")
print(f"run.sh: sound:      {sys.argv[3]} ({len(raw) / 176400:.1f} s recorded from OK to the end, "
      f"a run of {int(sys.argv[4]) / 1e9:.1f} s; music in {len(sound) / 176400:.1f} s of it)")
if not sound:
    print("run.sh: the sound is silent (nothing reached the sound card)")
PY
echo "run.sh: screenshot: $out/quillmere.png"
exit "$status"
