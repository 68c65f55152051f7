#!/usr/bin/env bash
# Cancel in the dialog: the run winds down through a brief start-up with the
# zero settings and ends with code 0 within a few seconds, with no message box
# at any time and no window of the program left behind.
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_display 1920x1080
e2e_make_prefix
e2e_start_program
e2e_wait_for dialog 30
e2e_keys "Display Setup" Tab Return  # the focus moves from OK to Cancel

deadline=$(($(date +%s) + 10))
while program_running && [ "$(date +%s)" -lt "$deadline" ]; do
  windows=$(e2e_probe windows)
  [ "$(e2e_field "$windows" errors)" = 0 ] || fail "a message box appeared after Cancel"
  sleep 0.1
done
e2e_wait_exit 0.5 || fail "still running 10 s after Cancel"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc after Cancel"
windows=$(e2e_probe windows)
[ "$(e2e_field "$windows" quillmere)" = 0 ] || fail "a Quillmere window is left: $(echo $windows)"
[ "$(e2e_field "$windows" dialogs)" = 0 ] || fail "the dialog is left: $(echo $windows)"
[ -z "$(xdotool search --name '^(Quillmere|Display Setup|Error)$' 2>/dev/null)" ] || fail "an X window of the program is left"
echo "$e2e_name: PASS"
