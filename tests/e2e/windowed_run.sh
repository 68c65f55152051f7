#!/usr/bin/env bash
# OK with "800 x 600 x 32" and Fullscreen unticked, chosen with the keyboard:
# a captioned window "Quillmere" with an 800 x 600 client area shows lit rainbow
# cubes entering from the right on black, the music is not silent, and
# the given way of ending (escape or altf4) ends the run with code 0 within a second.
# The sound is the embedded module as xmrender renders it, checked on one of
# two sound cards:
#   realtime  a PulseAudio null sink that plays in real time (e2e_use_realtime_sound):
#             the sound lasts as long as the run and has no gap, sample for sample
#             past Wine's first second
#   file      ALSA's file device, which takes the sound as fast as it comes: sample
#             for sample from the very first buffer
#   windowed_run.sh escape|altf4 realtime|file
source "$(dirname "$0")/e2e_lib.sh"
ending=${1:?escape or altf4}
sound=${2:?realtime or file}

e2e_start_display 1920x1080
e2e_make_prefix
case "$sound" in
  realtime) e2e_use_realtime_sound ;;
  file) ;;
  *) fail "unknown sound card '$sound'" ;;
esac
e2e_start_program

e2e_wait_for dialog 30
e2e_choose_windowed_800x600

e2e_wait_for window 30
window_seen_ns=$(date +%s%N)
note "window: $(echo $probe_out)"
[ "$(e2e_field "$probe_out" client_width)" = 800 ] || fail "client area is not 800 wide: $probe_out"
[ "$(e2e_field "$probe_out" client_height)" = 600 ] || fail "client area is not 600 high: $probe_out"
[ "$(e2e_field "$probe_out" caption)" = 1 ] || fail "a windowed run has a caption: $probe_out"
cx=$(e2e_field "$probe_out" client_x)
cy=$(e2e_field "$probe_out" client_y)

# The text enters from the right within a few seconds and soon moves on: grab
# the screen as fast as possible for a while, then take the first shot with lit
# cubes on the scene's black ground (before it, a slow start shows the loading
# screen, lit all over). They must sit in the client area's right half, in
# saturated rainbow colours.
burst_end=$(($(date +%s) + 6))
shots=0
while [ "$(date +%s)" -lt "$burst_end" ]; do
  shots=$((shots + 1))
  xwd -root -silent >"$e2e_dir/shot$shots.xwd" || fail "xwd could not grab the screen"
done
first_lit=0
for shot in $(seq 1 "$shots"); do
  report=$(e2e_frame_check "$e2e_dir/shot$shot.xwd" "$cx" "$cy" 800 600) || fail "cannot read shot $shot"
  if [ "$(e2e_field "$report" lit)" -gt 500 ] &&
    python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 0.6 else 1)' "$(e2e_field "$report" black_fraction)"; then
    first_lit=$shot
    convert "$e2e_dir/shot$shot.xwd" -crop "800x600+$cx+$cy" +repage "$e2e_dir/first_cubes.png"
    break
  fi
done
[ "${E2E_KEEP:-0}" = 1 ] || rm -f "$e2e_dir"/shot*.xwd
[ "$first_lit" -gt 0 ] || fail "no lit cubes on a black ground in the client area in $shots shots over 6 s"
note "first cubes in shot $first_lit of $shots: $(echo $report)"
python3 - "$report" <<'PY' || fail "the first cubes are not rainbow cubes entering from the right on black: $(echo $report)"
import sys
r = dict(line.split("=") for line in sys.argv[1].split())
lit, right = int(r["lit"]), int(r["lit_right"])
bright, saturated = int(r["bright"]), int(r["saturated"])
ok = float(r["black_fraction"]) > 0.6 and right >= 0.9 * lit and bright > 50 and saturated >= 0.8 * bright
sys.exit(0 if ok else 1)
PY
# Not asserted: that the first cubes to show are near pure red. A letter's colour
# cursor moves on by 1250 and more per cube drawn, some degrees of hue per frame,
# and the letters draw for a while in the band before they come into view, so
# the first visible cubes are already past red. Reported, for comparison.
note "near-red pixels in the first cubes: $(e2e_field "$report" red) of $(e2e_field "$report" lit) lit"
program_running || fail "the program ended on its own"

case "$ending" in
  escape) e2e_keys Quillmere Escape ;;
  altf4) e2e_keys Quillmere alt+F4 ;;
  *) fail "unknown ending '$ending'" ;;
esac
e2e_wait_exit 1.0 || fail "still running 1 s after $ending"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc after $ending"
run_seconds=$(python3 -c "import sys; print((int(sys.argv[1]) - int(sys.argv[2])) / 1e9)" "$(date +%s%N)" "$window_seen_ns")
note "$ending ended the run in ${qm_exit_ms} ms with code 0, ${run_seconds} s after the window appeared"

if [ "$sound" = realtime ]; then
  e2e_stop_recording
  e2e_check_realtime_sound "$run_seconds"
  note "real-time sound: $(echo $sound_report)"
  echo "$e2e_name: PASS"
  exit 0
fi

# The music: the captured PCM is there and not silent.
[ -s "$e2e_audio" ] || fail "no sound was played (nothing reached the ALSA file device)"
python3 - "$e2e_audio" <<'PY' || fail "the captured sound is silent"
import sys
data = open(sys.argv[1], "rb").read()
nonzero = sum(1 for i in range(0, len(data), 97) if data[i] not in (0, 0xFF))
print(f"windowed_run: captured {len(data)} bytes of sound, {nonzero} of {len(data) // 97 + 1} samples non-zero")
sys.exit(0 if nonzero > 50 else 1)
PY

# ... and it is the embedded module as our player renders it offline, sample for
# sample from the first buffer on (at least one second of it).
[ -x "${QM_XMRENDER:-}" ] || fail "xmrender not found at '${QM_XMRENDER:-}' (the native tree's tools folder, QM_NATIVE_TOOLS_DIR)"
[ -f "${QM_SONG:-}" ] || fail "the embedded module '${QM_SONG:-}' is missing"
captured=$(stat -c %s "$e2e_audio")
seconds=$(( captured / 176400 + 1 ))
"$QM_XMRENDER" "$QM_SONG" "$e2e_dir/reference.wav" --loop --seconds "$seconds" >/dev/null || fail "xmrender failed"
tail -c +45 "$e2e_dir/reference.wav" >"$e2e_dir/reference.raw"  # past the 44-byte WAV header
[ "$captured" -ge 176400 ] || fail "only $captured bytes of sound captured (less than one second)"
cmp -n "$captured" "$e2e_audio" "$e2e_dir/reference.raw" >"$e2e_dir/cmp.txt" \
  || fail "the captured sound differs from xmrender's render of the embedded module: $(cat "$e2e_dir/cmp.txt")"
note "the $captured bytes of sound captured equal xmrender's render of the embedded module"
echo "$e2e_name: PASS"
