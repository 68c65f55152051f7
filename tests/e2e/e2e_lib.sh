# e2e_lib.sh: what every end-to-end script shares; sourced, not run.
# The caller sets QM_EXE (quillmere.exe), QM_PROBE (probe.exe) and QM_WINE_BASE
# (the prepared Wine prefix that tests/support/wine_run.sh keeps). Each script
# gets its own Xvfb screen, prefix copy and wineserver, so scripts run in parallel.
set -uo pipefail

e2e_dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-e2e.XXXXXX")
e2e_name=$(basename "$0" .sh)
xvfb_pid=
wm_pid=
qm_pid=
qm_rc=
wine_run="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/wine_run.sh"
# shellcheck source=../support/pulse_sink.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/pulse_sink.sh"

e2e_cleanup() {
  [ -n "$qm_pid" ] && kill "$qm_pid" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1
  pulse_sink_stop
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    echo "$e2e_name: kept $e2e_dir"
  else
    rm -rf "$e2e_dir"
  fi
}
trap e2e_cleanup EXIT

fail() {
  echo "$e2e_name: FAIL: $*" >&2
  exit 1
}

note() {
  echo "$e2e_name: $*"
}

for tool in Xvfb openbox xdotool xwd convert wine wineserver python3 timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh wine)"
done
for var in QM_EXE QM_PROBE QM_WINE_BASE; do
  [ -n "${!var:-}" ] || fail "$var is not set"
done
[ -f "$QM_EXE" ] || fail "no program at $QM_EXE"

# A private screen of this size with openbox on it: captions, focus and quick
# hiding as on a desktop. Further arguments go to Xvfb (-extension GLX: no GL).
e2e_start_display() {
  local size=$1 fdfile="$e2e_dir/display"
  shift
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  [ -s "$fdfile" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fdfile")"
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.3
}

# A copy of the prepared prefix with its own wineserver, and sound going to a file.
e2e_make_prefix() {
  # Running the probe once through the shared runner prepares the base if needed.
  "$wine_run" --base "$QM_WINE_BASE" "$QM_PROBE" windows >/dev/null 2>&1
  [ -f "$QM_WINE_BASE/.ready" ] || fail "no prepared Wine prefix at $QM_WINE_BASE"
  export WINEPREFIX="$e2e_dir/prefix"
  mkdir -p "$WINEPREFIX"
  cp -a "$QM_WINE_BASE/." "$WINEPREFIX/"
  export WINEARCH=win64
  export WINEDEBUG=-all
  # Without the crash debugger a crash exits non-zero instead of 0.
  export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="
  e2e_audio="$e2e_dir/audio.raw"
  cat >"$e2e_dir/asound.conf" <<CONF
pcm.!default { type file; slave.pcm "nullout"; file "$e2e_audio"; format "raw" }
pcm.nullout { type null }
CONF
  export ALSA_CONFIG_PATH="$e2e_dir/asound.conf"
  wineserver -p5 >/dev/null 2>&1
}

e2e_program_debug=
e2e_start_program() {
  qm_start_ns=$(date +%s%N)
  WINEDEBUG="${e2e_program_debug:-$WINEDEBUG}" wine "$QM_EXE" >"$e2e_dir/program.log" 2>&1 &
  qm_pid=$!
}

# After e2e_make_prefix, before e2e_start_program: Wine's relay trace reports
# SwapBuffers alone, with Wine's millisecond timestamps, in program.log: one
# "Ret  gdi32.SwapBuffers" line per presented frame (see pass_rate.py).
e2e_trace_swaps() {
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d gdi32.SwapBuffers /f \
    >/dev/null 2>&1 || fail "cannot set up the relay trace"
  e2e_program_debug=-all,+timestamp,+relay
}

# In the setup dialog: "800 x 600 x 32" with Fullscreen? unticked, then OK.
# Tab order: OK, Cancel, the list, Widescreen?, Fullscreen?. In the list, Home
# then Down picks the second entry; space on Fullscreen? unticks it.
e2e_choose_windowed_800x600() {
  e2e_keys "Display Setup" Tab Tab Home Down Tab Tab space
  e2e_wait_for dialog 5
  [ "$(e2e_field "$probe_out" selection)" = 1 ] || fail "the keys did not select 800 x 600: $probe_out"
  [ "$(e2e_field "$probe_out" fullscreen)" = 0 ] || fail "the keys did not untick Fullscreen?: $probe_out"
  e2e_keys "Display Setup" Return
}

e2e_probe() {
  wine "$QM_PROBE" "$@" 2>/dev/null | tr -d '\r'
}

# Value of KEY in probe output TEXT.
e2e_field() {
  printf '%s\n' "$1" | sed -n "s/^$2=//p" | head -n1
}

# Polls `probe WHAT` until it finds its window and leaves the report in
# probe_out; fails after SECONDS. Call it directly, not in $(...).
e2e_wait_for() {
  local what=$1 seconds=$2 deadline
  deadline=$(($(date +%s) + seconds))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    if probe_out=$(e2e_probe "$what"); then
      return 0
    fi
    if ! program_running; then
      program_exit_code >/dev/null
      fail "the program ended (code $qm_rc) while waiting for its $what"
    fi
    sleep 0.2
  done
  fail "no $what within ${seconds}s"
}

program_running() {
  kill -0 "$qm_pid" 2>/dev/null
}

program_exit_code() {
  if [ -z "$qm_rc" ]; then
    wait "$qm_pid"
    qm_rc=$?
  fi
  echo "$qm_rc"
}

# Waits up to SECONDS (fractions allowed) for the program to end; sets qm_rc and
# qm_exit_ms (from the call to the end).
e2e_wait_exit() {
  local seconds=$1 start end
  start=$(date +%s%N)
  end=$((start + $(python3 -c "print(int($seconds * 1e9))")))
  while program_running && [ "$(date +%s%N)" -lt "$end" ]; do
    sleep 0.02
  done
  qm_exit_ms=$((($(date +%s%N) - start) / 1000000))
  if program_running; then
    return 1
  fi
  program_exit_code >/dev/null
  return 0
}

# Sends keys to the window with this exact title (xdotool, as a viewer would type).
e2e_keys() {
  local title=$1
  shift
  local id
  id=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1)
  [ -n "$id" ] || fail "no X window titled '$title'"
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1
  sleep 0.1
  xdotool key --delay 80 "$@"
}

e2e_screenshot() {
  xwd -root -silent | convert xwd:- "$1"
}

e2e_frame_check() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/frame_check.py" "$@"
}

# Offers one more display mode WIDTHxHEIGHT on the running screen (no larger than it).
e2e_add_mode() {
  local w=${1%x*} h=${1#*x}
  command -v xrandr >/dev/null || fail "xrandr is missing (scripts/deps.sh wine)"
  xrandr --newmode "qm$1" 60.00 "$w" $((w + 24)) $((w + 160)) $((w + 320)) "$h" $((h + 3)) $((h + 9)) $((h + 38)) \
    -hsync -vsync >/dev/null 2>&1 || fail "xrandr cannot add the mode $1 to this Xvfb"
  xrandr --addmode screen "qm$1" || fail "xrandr cannot offer the added mode $1"
}

# Wine's relay trace of these functions (module.Function) for the program that
# e2e_start_program starts next; call after e2e_make_prefix. The trace goes to
# program.log; e2e_relay_calls reads it back.
e2e_relay() {
  local include
  include=$(IFS=';'; echo "$*")
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$include" /f >/dev/null 2>&1 ||
    fail "cannot set up Wine's relay trace"
  e2e_program_debug=-all,+relay
}

# The program's own traced calls in order, one a line: "call NAME ARGS" or
# "ret NAME RETVAL" (NAME without its module, arguments as Wine prints them).
# Calls that Wine's own DLLs make are left out: only those whose return address
# lies within 16 MiB of where the program called ANCHOR (a function only the
# program itself calls) are kept.
e2e_relay_calls() {
  local anchor=$1 base line kind name caller rest
  base=$(tr -d '\r' <"$e2e_dir/program.log" | sed -n "s/^[0-9a-f]*:Call [A-Za-z0-9_]*\.$anchor(.*) ret=\([0-9a-f]*\)\$/\1/p" | head -n1)
  [ -n "$base" ] || return 1
  tr -d '\r' <"$e2e_dir/program.log" | sed -n \
    -e 's/^[0-9a-f]*:Call [A-Za-z0-9_]*\.\([A-Za-z0-9_]*\)(\(.*\)) ret=\([0-9a-f]*\)$/call \1 \3 \2/p' \
    -e 's/^[0-9a-f]*:Ret  [A-Za-z0-9_]*\.\([A-Za-z0-9_]*\)() retval=\([0-9a-f]*\) ret=\([0-9a-f]*\)$/ret \1 \3 \2/p' |
    while read -r kind name caller rest; do
      local distance=$((16#$caller - 16#$base))
      if [ "${distance#-}" -lt $((16 << 20)) ]; then
        echo "$kind $name $rest"
      fi
    done
}

# After e2e_make_prefix: sound goes to a sound card that plays in real time, a
# private PulseAudio server's null sink, recorded from its monitor with parec
# into $e2e_audio (raw 44,100 Hz 16-bit stereo, silence before and after the
# program's sound). Unlike the ALSA file device, this makes the program's
# wave-out wait as a real card would, so the recording is as long as the run
# and a buffer that comes late shows as a gap. Wine's pulse driver mangles the
# first second of a new stream here (it drops some of it and plays a short
# silence); from then on the recording is the program's sound sample for
# sample, but for rare breaks of a few milliseconds (see e2e_check_realtime_sound).
e2e_use_realtime_sound() {
  e2e_audio="$e2e_dir/audio.raw"
  pulse_sink_start "$e2e_dir/pulse" "$e2e_audio" || fail "$pulse_sink_error"
  unset ALSA_CONFIG_PATH
}

# Ends the recording (after the program has ended; the sink plays on in silence).
e2e_stop_recording() {
  pulse_sink_stop
}

# Checks the real-time recording against xmrender's render of the embedded
# module (sound_match.py): past Wine's first second it follows the render in
# order, sample for sample, with at most short breaks; and it played for about
# as long as the RUN_SECONDS from the window's appearance to the program's exit
# (the music starts a little after the window, and Wine's first second may be
# dropped: at least RUN_SECONDS - 2.5, at most RUN_SECONDS + 0.5; a device that
# takes the sound faster than real time gives several times more). On a busy
# machine Wine's pulse driver can still let the stream run dry for a few
# milliseconds (then it plays silence and drops as much of what follows); such
# breaks are reported and tolerated here (under 0.1 s each, under 1 % in all).
# The exact check from the first sample on is the file device's (windowed_run.sh
# file); the long run (long_run.sh) allows no break at all. Leaves the report
# in sound_report.
e2e_check_realtime_sound() {
  local real_seconds=$1
  [ -x "${QM_XMRENDER:-}" ] || fail "xmrender not found at '${QM_XMRENDER:-}' (the native tree's tools folder, QM_NATIVE_TOOLS_DIR)"
  [ -f "${QM_SONG:-}" ] || fail "the embedded module '${QM_SONG:-}' is missing"
  [ -s "$e2e_audio" ] || fail "nothing was recorded from the sound card"
  local render_seconds
  render_seconds=$(python3 -c "import math, sys; print(math.ceil(float(sys.argv[1])) + 5)" "$real_seconds")
  "$QM_XMRENDER" "$QM_SONG" "$e2e_dir/reference.wav" --loop --seconds "$render_seconds" >/dev/null \
    || fail "xmrender failed"
  tail -c +45 "$e2e_dir/reference.wav" >"$e2e_dir/reference.raw"
  sound_report=$(python3 "$(dirname "${BASH_SOURCE[0]}")/sound_match.py" "$e2e_audio" "$e2e_dir/reference.raw" \
    --settle 2 --tolerate 2>&1) || fail "the sound played in real time is not xmrender's render: $(echo $sound_report)"
  python3 - "$sound_report" "$real_seconds" <<'PY' || fail "the sound did not play in real time: $(echo $sound_report), run ${real_seconds} s"
import sys
r = dict(line.split("=", 1) for line in sys.argv[1].split() if "=" in line)
played, run = float(r["sound_seconds"]), float(sys.argv[2])
sys.exit(0 if run - 2.5 <= played <= run + 0.5 else 1)
PY
}
