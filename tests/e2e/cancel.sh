#!/usr/bin/env bash
# Cancel in the dialog: the run winds down through a brief start-up with the
# zero settings and ends with code 0 within a few seconds, with no message box
# at any time. Wine's relay trace shows the order as it happened: after the
# dialog, one window is created, exactly one frame is presented, and that window
# is destroyed before the process ends, and that frame runs with the timer at
# 1 ms resolution, asked for before the loop and given back after it.
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_display 1920x1080
e2e_make_prefix
e2e_relay user32.DialogBoxParamA user32.CreateWindowExA gdi32.SwapBuffers user32.DestroyWindow \
  user32.MessageBoxA kernel32.ExitProcess winmm.timeBeginPeriod winmm.timeEndPeriod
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

calls=$(e2e_relay_calls DialogBoxParamA)
[ -n "$calls" ] || fail "no relay trace in the program's log"
# From the dialog's return on: the calls by name, the window's handle, and the order.
after=$(printf '%s\n' "$calls" | sed -n '/^ret DialogBoxParamA /,$p')
[ -n "$after" ] || fail "the trace has no return from the dialog: $(echo $calls)"
window=$(printf '%s\n' "$after" | sed -n 's/^ret CreateWindowExA //p')
[ "$(printf '%s\n' "$window" | grep -c .)" = 1 ] || fail "not one window after Cancel: $(echo $after)"
[ "$window" != 00000000 ] || fail "the window could not be created"
order=$(printf '%s\n' "$after" | sed -n -e 's/^call \(SwapBuffers\|ExitProcess\|MessageBoxA\) .*/\1/p' \
  -e 's/^call \(timeBeginPeriod\|timeEndPeriod\) 0*\([0-9a-f]*\)$/\1 \2/p' \
  -e 's/^call DestroyWindow 0*\([0-9a-f]*\)$/DestroyWindow \1/p' | tr '\n' ' ')
short=$(printf '%s' "$window" | sed 's/^0*//')
[ "$order" = "timeBeginPeriod 1 SwapBuffers timeEndPeriod 1 DestroyWindow $short ExitProcess " ] ||
  fail "after Cancel the program did: $order(want one frame with the timer at 1 ms, then the window $short destroyed, then the exit)"
note "after Cancel: $order"
echo "$e2e_name: PASS"
