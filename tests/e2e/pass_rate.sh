#!/usr/bin/env bash
# The pass rate of quillmere.exe under Wine on a private 1920 x 1080 screen, from
# Wine's relay trace of SwapBuffers (pass_rate.py): windowed at 800 x 600, or
# fullscreen at the desktop's 1920 x 1080, with the sound played in real time.
# Plays SECONDS after the first frame,
# ends with Escape (exit code 0), prints the figures and, given MIN and MAX,
# fails when the rate is outside them.
#   pass_rate.sh windowed|fullscreen SECONDS [MIN MAX]
source "$(dirname "$0")/e2e_lib.sh"
mode=${1:?windowed or fullscreen}
seconds=${2:?seconds to measure}
min=${3:-}
max=${4:-}

e2e_start_display 1920x1080
e2e_make_prefix
e2e_use_realtime_sound  # the sound paced as by a sound card, not taken 4 times too fast
e2e_trace_swaps
e2e_start_program
e2e_wait_for dialog 30
case "$mode" in
  windowed) e2e_choose_windowed_800x600 ;;
  fullscreen) e2e_keys "Display Setup" Return ;;  # the desktop's size, Fullscreen? ticked
  *) fail "unknown mode '$mode'" ;;
esac
e2e_wait_for window 30
for _ in $(seq 1 100); do
  grep -q "Ret  gdi32.SwapBuffers" "$e2e_dir/program.log" && break
  sleep 0.1
done
grep -q "Ret  gdi32.SwapBuffers" "$e2e_dir/program.log" || fail "no traced SwapBuffers within 10 s of the window"
# One second more: the first is skipped as the driver's warm-up.
sleep "$((seconds + 1))"
program_running || fail "the program ended on its own"
e2e_keys Quillmere Escape
e2e_wait_exit 2 || fail "still running 2 s after Escape"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc"
report=$(python3 "$(dirname "$0")/pass_rate.py" "$e2e_dir/program.log" --skip 1) || fail "$report"
note "$mode: $(echo $report)"
if [ -n "$min" ]; then
  rate=$(e2e_field "$report" passes_per_second)
  python3 -c 'import sys; r, lo, hi = map(float, sys.argv[1:]); sys.exit(0 if lo <= r <= hi else 1)' \
    "$rate" "$min" "$max" || fail "$rate passes a second $mode, outside $min to $max"
fi
echo "$e2e_name: PASS"
