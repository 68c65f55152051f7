#!/usr/bin/env bash
# Plays the embedded module through live_music.exe under Wine, with ALSA's file
# plugin as the sound card, and checks that the captured PCM is, sample for sample,
# what xmrender renders offline for the same module.
#   live_music_test.sh LIVE_EXE MODULE XMRENDER SECONDS WINE_RUNNER [RUNNER_ARGS...]
set -uo pipefail
exe=$1 module=$2 xmrender=$3 seconds=$4
shift 4

fail() { echo "live_music_test: FAIL: $*" >&2; exit 1; }
[ -x "$xmrender" ] || fail "xmrender not found at '$xmrender' (set QM_NATIVE_TOOLS_DIR to the native tree's tools folder)"
[ -f "$module" ] || fail "module '$module' not found"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-live.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/asound.conf" <<CONF
pcm.!default { type file; slave.pcm "nullout"; file "$work/out.raw"; format "raw" }
pcm.nullout { type null }
CONF

ALSA_CONFIG_PATH="$work/asound.conf" "$@" "$exe" "$seconds"
rc=$?
[ "$rc" -eq 0 ] || fail "live_music.exe exited with $rc"
[ -s "$work/out.raw" ] || fail "nothing reached the sound device (waveOutOpen failed, or playSong refused)"

"$xmrender" "$module" "$work/ref.wav" --loop --seconds "$seconds" >/dev/null || fail "xmrender failed"
tail -c +45 "$work/ref.wav" >"$work/ref.raw"  # the 44-byte header of xmrender's WAV

captured=$(stat -c %s "$work/out.raw")
reference=$(stat -c %s "$work/ref.raw")
# One second at 44,100 Hz, 16-bit stereo is 176,400 bytes. Wine's device may play
# on past the last full buffer, and its start-up may cost part of the run: compare
# what both have, but at least one second.
compare=$(( captured < reference ? captured : reference ))
[ "$compare" -ge 176400 ] || fail "only $captured bytes captured (expected at least one second, 176400)"
if ! cmp -n "$compare" "$work/out.raw" "$work/ref.raw" >"$work/cmp.txt"; then
  first=$(awk '{print $5}' "$work/cmp.txt" | tr -d ,)
  fail "captured PCM differs from xmrender's from byte ${first:-?} (frame $(( (${first:-1} - 1) / 4 ))) of $compare compared; $(cat "$work/cmp.txt")"
fi
echo "live_music_test: $compare bytes ($(( compare / 4 )) frames) identical to xmrender's output ($captured bytes captured)"
