#!/usr/bin/env bash
# A start-up failure: fullscreen "1680 x 1050 x 32", a mode this 1920 x 1080
# screen does not offer. The window is gone and the mode unchanged when the
# warning box with its three lines shows; dismissing it ends the run with code 0.
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_display 1920x1080
e2e_make_prefix
mode_before=$(xrandr 2>/dev/null | sed -n 's/.*current \([0-9]* x [0-9]*\).*/\1/p')
e2e_start_program
e2e_wait_for dialog 30
# End picks the last entry; two Ups make it index 8. Fullscreen? stays ticked.
e2e_keys "Display Setup" Tab Tab End Up Up
e2e_wait_for dialog 5
[ "$(e2e_field "$probe_out" selection)" = 8 ] || fail "the keys did not select 1680 x 1050: $(echo $probe_out)"
[ "$(e2e_field "$probe_out" fullscreen)" = 1 ] || fail "Fullscreen? is not ticked"
e2e_keys "Display Setup" Return

e2e_wait_for error 30
box=$probe_out
[ "$(e2e_field "$box" text)" = 'no memory?\nno music?\nno shades?' ] || fail "the box says: $(echo $box)"
windows=$(e2e_probe windows)
[ "$(e2e_field "$windows" quillmere)" = 0 ] || fail "the window is still there under the box: $(echo $windows)"
mode_now=$(xrandr 2>/dev/null | sed -n 's/.*current \([0-9]* x [0-9]*\).*/\1/p')
[ "$mode_now" = "$mode_before" ] || fail "the screen is at $mode_now, was $mode_before"
note "warning box: $(echo $box)"

e2e_keys Error Return
e2e_wait_exit 5 || fail "still running 5 s after the box was dismissed"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc after the warning box"
echo "$e2e_name: PASS"
