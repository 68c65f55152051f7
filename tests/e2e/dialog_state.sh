#!/usr/bin/env bash
# The dialog as the program shows it on a screen of the given size: caption
# "Display Setup", the eleven entries in order, the desktop's entry preselected,
# "Fullscreen?" ticked and "Widescreen?" ticked only past index 5; then Escape
# in the dialog ends the run with code 0.
#   dialog_state.sh WIDTHxHEIGHT EXPECTED_INDEX EXPECTED_WIDESCREEN
source "$(dirname "$0")/e2e_lib.sh"
size=${1:?size}
want_index=${2:?index}
want_wide=${3:?widescreen}

e2e_start_display "$size"
e2e_make_prefix
e2e_start_program
e2e_wait_for dialog 30

expected=("640 x 480 x 32" "800 x 600 x 32" "1024 x 768 x 32" "1152 x 864 x 32" "1200 x 800 x 32"
          "1280 x 720 x 32" "1360 x 768 x 32" "1600 x 900 x 32" "1680 x 1050 x 32" "1920 x 1080 x 32"
          "1920 x 1200 x 32")
[ "$(e2e_field "$probe_out" caption)" = "Display Setup" ] || fail "caption: $probe_out"
[ "$(e2e_field "$probe_out" entries)" = 11 ] || fail "not eleven entries: $probe_out"
for i in "${!expected[@]}"; do
  [ "$(e2e_field "$probe_out" "entry$i")" = "${expected[$i]}" ] || fail "entry $i is not '${expected[$i]}': $probe_out"
done
[ "$(e2e_field "$probe_out" selection)" = "$want_index" ] || fail "preselected $(e2e_field "$probe_out" selection), want $want_index on $size"
[ "$(e2e_field "$probe_out" fullscreen)" = 1 ] || fail "Fullscreen? starts unticked"
[ "$(e2e_field "$probe_out" widescreen)" = "$want_wide" ] || fail "Widescreen? is $(e2e_field "$probe_out" widescreen), want $want_wide on $size"
xdotool search --name '^Display Setup$' >/dev/null || fail "no X window titled 'Display Setup'"
note "on $size: index $want_index preselected, Fullscreen? 1, Widescreen? $want_wide"

e2e_keys "Display Setup" Escape
e2e_wait_exit 15 || fail "still running 15 s after Escape in the dialog"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc"
echo "$e2e_name: PASS"
