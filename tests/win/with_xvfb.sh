#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb screen of its own, which
# ends with the command; exits with the command's exit code.
#   with_xvfb.sh [--size WIDTHxHEIGHT] [--wm] [--add-mode WIDTHxHEIGHT] -- COMMAND [ARGS...]
# --wm also starts openbox on that screen (captions, focus and quick hiding
# as on a desktop). --add-mode offers one more display mode (xrandr), no larger
# than the screen, so a display change to it can succeed. Xvfb picks a free display number itself (-displayfd), so
# runs in parallel never share a screen.
set -uo pipefail

size=1920x1080
wm=0
add_mode=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --wm) wm=1; shift ;;
    --add-mode) add_mode=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "with_xvfb.sh: no command given" >&2
  exit 2
fi
for tool in Xvfb; do
  command -v "$tool" >/dev/null || { echo "with_xvfb.sh: $tool is missing (scripts/deps.sh wine)" >&2; exit 2; }
done

fdfile=$(mktemp "${TMPDIR:-/tmp}/quillmere-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
xvfb=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$fdfile"
}
trap cleanup EXIT

for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "with_xvfb.sh: Xvfb did not start" >&2
    exit 2
  fi
  sleep 0.05
done
display=$(head -n1 "$fdfile")
if [ -z "$display" ]; then
  echo "with_xvfb.sh: Xvfb gave no display number" >&2
  exit 2
fi
export DISPLAY=":$display"

if [ -n "$add_mode" ]; then
  command -v xrandr >/dev/null || { echo "with_xvfb.sh: xrandr is missing (scripts/deps.sh wine)" >&2; exit 2; }
  mode_w=${add_mode%x*}
  mode_h=${add_mode#*x}
  # Timings only need to be plausible: Xvfb shows no picture.
  xrandr --newmode "qm$add_mode" 60.00 "$mode_w" $((mode_w + 24)) $((mode_w + 160)) $((mode_w + 320)) \
    "$mode_h" $((mode_h + 3)) $((mode_h + 9)) $((mode_h + 38)) -hsync -vsync &&
    xrandr --addmode screen "qm$add_mode" ||
    { echo "with_xvfb.sh: xrandr cannot add the mode $add_mode" >&2; exit 2; }
fi

if [ "$wm" = 1 ]; then
  command -v openbox >/dev/null || { echo "with_xvfb.sh: openbox is missing (scripts/deps.sh wine)" >&2; exit 2; }
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.3
fi

"$@"
exit $?
