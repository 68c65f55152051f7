#!/usr/bin/env bash
# Fullscreen "1024 x 768 x 32" on a 1920 x 1080 screen that also offers
# 1024 x 768 (added with xrandr): the display switches to that mode, the window
# covers it from (0, 0) without a caption, cubes show, and after Escape the run
# ends with code 0 and the screen is back at 1920 x 1080.
source "$(dirname "$0")/e2e_lib.sh"
command -v xrandr >/dev/null || fail "xrandr is missing (scripts/deps.sh wine)"

current_mode() {
  xrandr 2>/dev/null | sed -n 's/.*current \([0-9]*\) x \([0-9]*\).*/\1x\2/p'
}

e2e_start_display 1920x1080
# Xvfb offers only its own size until more modes are added; none may be larger.
xrandr --newmode qm1024x768 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync ||
  fail "xrandr cannot add a mode to this Xvfb"
xrandr --addmode screen qm1024x768 || fail "xrandr cannot offer the added mode"
e2e_make_prefix
e2e_start_program
e2e_wait_for dialog 30
e2e_keys "Display Setup" Tab Tab Home Down Down
e2e_wait_for dialog 5
[ "$(e2e_field "$probe_out" selection)" = 2 ] || fail "the keys did not select 1024 x 768: $(echo $probe_out)"
[ "$(e2e_field "$probe_out" fullscreen)" = 1 ] || fail "Fullscreen? is not ticked"
e2e_keys "Display Setup" Return

e2e_wait_for window 30
note "window: $(echo $probe_out)"
[ "$(current_mode)" = 1024x768 ] || fail "the display runs at $(current_mode), not 1024x768"
[ "$(e2e_field "$probe_out" screen)" = 1024x768 ] || fail "the program sees a $(e2e_field "$probe_out" screen) screen"
[ "$(e2e_field "$probe_out" outer)" = 0,0,1024,768 ] || fail "the window does not cover the screen: $(echo $probe_out)"
[ "$(e2e_field "$probe_out" caption)" = 0 ] || fail "a fullscreen window has no caption"
[ "$(e2e_field "$probe_out" popup)" = 1 ] || fail "a fullscreen window is a pop-up"

lit=0
for _ in $(seq 1 40); do
  xwd -root -silent >"$e2e_dir/shot.xwd"
  report=$(e2e_frame_check "$e2e_dir/shot.xwd" 0 0 1024 768)
  if [ "$(e2e_field "$report" lit)" -gt 500 ]; then
    lit=1
    break
  fi
done
[ "$lit" = 1 ] || fail "no cubes on the fullscreen window"
note "cubes: $(echo $report)"

e2e_keys Quillmere Escape
e2e_wait_exit 2 || fail "still running 2 s after Escape"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc"
sleep 0.3
[ "$(current_mode)" = 1920x1080 ] || fail "the display stays at $(current_mode) after the run"
note "mode restored to $(current_mode); Escape ended the run in ${qm_exit_ms} ms"
echo "$e2e_name: PASS"
