# pulse_sink.sh: a sound card that plays in real time, for Wine programs without
# one: a private PulseAudio server with a null sink, recorded from its monitor
# with parec. Sourced, not run. Wine plays into it when PULSE_SERVER names it.
#
#   pulse_sink_start DIR RECORDING.raw   starts both, exports PULSE_SERVER; 1 on failure
#                                        (the reason in $pulse_sink_error)
#   pulse_sink_stop                      ends the recording, then the server
#
# The recording is raw 44,100 Hz 16-bit stereo: silence until a program plays,
# then what the sink played, gaps included, at the pace of the wall clock. The
# server keeps its state in DIR and never looks at the user's configuration.
#
# Clients ask for 200 ms of latency (PULSE_LATENCY_MSEC), as a desktop's sound
# system buffers: with Wine's own short request, the stall of the wineserver
# while another Wine program starts in the same prefix (a probe, say) lets the
# stream run dry for a few milliseconds, a gap the program did not cause.

pulse_sink_server_pid=
pulse_sink_parec_pid=
pulse_sink_error=

pulse_sink_start() {
  local dir=$1 recording=$2 tool
  for tool in pulseaudio parec pactl; do
    if ! command -v "$tool" >/dev/null; then
      pulse_sink_error="$tool is missing (scripts/deps.sh sound)"
      return 1
    fi
  done
  mkdir -p "$dir/home" "$dir/runtime"
  cat >"$dir/server.pa" <<CONF
load-module module-native-protocol-unix socket=$dir/pulse.sock auth-anonymous=1
load-module module-null-sink sink_name=cap rate=44100 channels=2 format=s16le
set-default-sink cap
CONF
  HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" \
    PULSE_STATE_PATH="$dir/home" pulseaudio -n -F "$dir/server.pa" --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no >"$dir/server.log" 2>&1 &
  pulse_sink_server_pid=$!
  export PULSE_SERVER="unix:$dir/pulse.sock"
  export PULSE_LATENCY_MSEC=200
  local ready=0
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && { ready=1; break; }
    sleep 0.05
  done
  if [ "$ready" != 1 ]; then
    pulse_sink_error="the private PulseAudio server did not start: $(tail -n 3 "$dir/server.log")"
    return 1
  fi
  parec -d cap.monitor --raw --format=s16le --rate=44100 --channels=2 >"$recording" 2>"$dir/parec.log" &
  pulse_sink_parec_pid=$!
  # parec takes a while to connect; nothing may play before it records.
  ready=0
  for _ in $(seq 1 100); do
    [ -n "$(pactl list short source-outputs 2>/dev/null)" ] && { ready=1; break; }
    sleep 0.05
  done
  if [ "$ready" != 1 ]; then
    pulse_sink_error="parec does not record the null sink: $(cat "$dir/parec.log")"
    return 1
  fi
}

pulse_sink_stop() {
  if [ -n "$pulse_sink_parec_pid" ]; then
    sleep 0.3  # what the sink still had
    kill "$pulse_sink_parec_pid" 2>/dev/null
    wait "$pulse_sink_parec_pid" 2>/dev/null
  fi
  [ -n "$pulse_sink_server_pid" ] && kill "$pulse_sink_server_pid" 2>/dev/null
  [ -n "$pulse_sink_server_pid" ] && wait "$pulse_sink_server_pid" 2>/dev/null
  pulse_sink_parec_pid=
  pulse_sink_server_pid=
}
