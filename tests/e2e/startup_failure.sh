#!/usr/bin/env bash
# Start-up failures as they happen. The warning box with its three lines shows
# only once the window is gone and the display mode is back, and dismissing it
# ends the run with code 0. Wine's relay trace gives the order of the steps.
#   startup_failure.sh badmode           fullscreen 1680 x 1050, a mode this screen does not offer:
#                                        the mode change fails before any window exists
#   startup_failure.sh noglx_windowed    windowed 800 x 600 on a screen without GLX: the window
#                                        opens, the GL context cannot be made
#   startup_failure.sh noglx_fullscreen  fullscreen 1024 x 768, an added mode, without GLX: the
#                                        mode changes and the window opens, the GL context fails
source "$(dirname "$0")/e2e_lib.sh"
case_name=${1:?case}

current_mode() {
  xrandr 2>/dev/null | sed -n 's/.*current \([0-9]*\) x \([0-9]*\).*/\1x\2/p'
}

case "$case_name" in
  badmode)
    e2e_start_display 1920x1080
    keys=(Tab Tab End Up Up); want_index=8; want_full=1
    want_order="ChangeDisplaySettingsA:mode=fffffffe ChangeDisplaySettingsA:restore MessageBoxA ExitProcess" ;;
  noglx_windowed)
    e2e_start_display 1920x1080 -extension GLX
    keys=(Tab Tab Home Down Tab Tab space); want_index=1; want_full=0
    want_order="CreateWindowExA DestroyWindow:window MessageBoxA ExitProcess" ;;
  noglx_fullscreen)
    e2e_start_display 1920x1080 -extension GLX
    e2e_add_mode 1024x768
    keys=(Tab Tab Home Down Down); want_index=2; want_full=1
    want_order="ChangeDisplaySettingsA:mode=00000000 CreateWindowExA DestroyWindow:window ChangeDisplaySettingsA:restore MessageBoxA ExitProcess" ;;
  *) fail "unknown case '$case_name'" ;;
esac
e2e_make_prefix
e2e_relay user32.DialogBoxParamA user32.ChangeDisplaySettingsA user32.CreateWindowExA user32.DestroyWindow \
  user32.MessageBoxA kernel32.ExitProcess
mode_before=$(current_mode)
e2e_start_program
e2e_wait_for dialog 30
e2e_keys "Display Setup" "${keys[@]}"
e2e_wait_for dialog 5
[ "$(e2e_field "$probe_out" selection)" = "$want_index" ] || fail "the keys did not select entry $want_index: $(echo $probe_out)"
[ "$(e2e_field "$probe_out" fullscreen)" = "$want_full" ] || fail "Fullscreen? is not $want_full"
e2e_keys "Display Setup" Return

# The box is modal: while it shows, the program stands still, so what is seen
# now is what the program left before calling it.
e2e_wait_for error 30
box=$probe_out
[ "$(e2e_field "$box" text)" = 'no memory?\nno music?\nno shades?' ] || fail "the box says: $(echo $box)"
windows=$(e2e_probe windows)
[ "$(e2e_field "$windows" quillmere)" = 0 ] || fail "the window is still there under the box: $(echo $windows)"
[ -z "$(xdotool search --name '^Quillmere$' 2>/dev/null)" ] || fail "an X window titled Quillmere is still there under the box"
mode_now=$(current_mode)
[ "$mode_now" = "$mode_before" ] || fail "the screen is at $mode_now under the box, was $mode_before"
note "warning box: $(echo $box)"

e2e_keys Error Return
e2e_wait_exit 5 || fail "still running 5 s after the box was dismissed"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc after the warning box"

# The steps after the dialog, by name: a mode change with its result, the
# restore (a null mode), the window's creation and destruction.
calls=$(e2e_relay_calls DialogBoxParamA) || fail "no relay trace in the program's log"
after=$(printf '%s\n' "$calls" | sed -n '/^ret DialogBoxParamA /,$p')
window=$(printf '%s\n' "$after" | sed -n 's/^ret CreateWindowExA 0*//p' | head -n1)
order=$(printf '%s\n' "$after" | while read -r kind name args; do
  case "$kind $name" in
    "call ChangeDisplaySettingsA")
      if [ "${args%%,*}" = 00000000 ]; then echo "ChangeDisplaySettingsA:restore"; else pending=mode; fi ;;
    "ret ChangeDisplaySettingsA") [ "${pending:-}" = mode ] && echo "ChangeDisplaySettingsA:mode=$args"; pending= ;;
    "call CreateWindowExA") echo CreateWindowExA ;;
    "call DestroyWindow") [ -n "$window" ] && [ "$(echo "$args" | sed 's/^0*//')" = "$window" ] &&
                            echo "DestroyWindow:window" ;;
    "call MessageBoxA") echo MessageBoxA ;;
    "call ExitProcess") echo ExitProcess ;;
  esac
done | tr '\n' ' ')
[ "$order" = "$want_order " ] || fail "the steps were: $order(want: $want_order)"
note "steps: $order"
echo "$e2e_name: PASS"
