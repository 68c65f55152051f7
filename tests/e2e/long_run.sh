#!/usr/bin/env bash
# A long windowed run (800 x 600) of quillmere.exe under Wine on a private
# 1920 x 1080 screen, for SECONDS (default 600), with sound played in real time
# into a private sink. Every INTERVAL seconds (default 30) probe.exe reads the
# process's working set, GDI objects and windows (its USER objects), and
# /proc its memory: the private address space it has taken (VmData) and the
# resident and anonymous parts of it; at the end, Escape. Then:
#   - memory and objects: the reading at half the run against the last; flat
#     means the GDI objects and windows unchanged and VmData grown by less than
#     1 MiB. The first half is the warm-up: the GL driver's buffers grow with the
#     most cubes a frame has drawn so far, until the busiest frame of the text
#     (in its first pass, about three minutes long); resident memory is reported,
#     not judged (zero-filled blocks taken at start-up become resident only as
#     the scroll first touches them);
#   - the pass rate over the whole run and for each minute (pass_rate.py);
#   - the sound against xmrender --loop of the same length (sound_match.py), past
#     Wine's first second, and unbroken across each of the song's loop points
#     (every 153.6 s).
# Prints the figures; exits 1 when one of them does not hold.
#   long_run.sh [SECONDS] [INTERVAL]
source "$(dirname "$0")/e2e_lib.sh"
seconds=${1:-600}
interval=${2:-30}
loop_point_s=153.6

e2e_start_display 1920x1080
e2e_make_prefix
e2e_trace_swaps
e2e_use_realtime_sound
e2e_start_program
e2e_wait_for dialog 30
e2e_choose_windowed_800x600
e2e_wait_for window 30
start_ns=$(date +%s%N)
note "window: $(echo $probe_out); playing for $seconds s"

readings="$e2e_dir/readings.txt"
: >"$readings"
elapsed=0
while [ "$elapsed" -lt "$seconds" ]; do
  step=$(( seconds - elapsed < interval ? seconds - elapsed : interval ))
  sleep "$step"
  elapsed=$((elapsed + step))
  program_running || fail "the program ended on its own after about $elapsed s"
  reading=$(e2e_probe process) || fail "probe cannot read the process: $reading"
  rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$qm_pid/status" 2>/dev/null)
  anon_kb=$(awk '/^RssAnon:/ {print $2}' "/proc/$qm_pid/status" 2>/dev/null)
  data_kb=$(awk '/^VmData:/ {print $2}' "/proc/$qm_pid/status" 2>/dev/null)
  line="t_s=$elapsed $(echo $reading | sed 's/process=found //') data_kb=${data_kb:-?} rss_kb=${rss_kb:-?} anon_kb=${anon_kb:-?}"
  echo "$line" >>"$readings"
  note "$line"
done
e2e_keys Quillmere Escape
e2e_wait_exit 3 || fail "still running 3 s after Escape"
[ "$qm_rc" = 0 ] || fail "exit code $qm_rc after Escape"
run_seconds=$(python3 -c "import sys; print((int(sys.argv[1]) - int(sys.argv[2])) / 1e9)" "$(date +%s%N)" "$start_ns")
e2e_stop_recording
note "Escape ended the run with code 0 after ${run_seconds} s"

verdict=0
flat=$(python3 - "$readings" <<'PY'
import sys
rows = [dict(f.split("=", 1) for f in line.split()) for line in open(sys.argv[1]) if line.strip()]
half = int(rows[-1]["t_s"]) / 2
warm = [r for r in rows if int(r["t_s"]) >= half] or rows
first, last = warm[0], rows[-1]
print(f"from t_s={first['t_s']} to t_s={last['t_s']}")
def span(key):
    values = [int(r[key]) for r in rows]
    return f"{key}: first {first[key]} last {last[key]} min {min(values)} max {max(values)}"
for key in ("data_kb", "working_set_bytes", "rss_kb", "anon_kb", "gdi_objects", "windows"):
    if all(r.get(key, "?").lstrip("-").isdigit() for r in rows):
        print(span(key))
grown = (int(last["data_kb"]) - int(first["data_kb"])) * 1024
same = all(first[k] == last[k] and int(last[k]) > 0 for k in ("gdi_objects", "windows"))
print(f"data_bytes_grown={grown}")
print(f"flat={1 if same and grown < (1 << 20) else 0}")
PY
)
note "memory and objects, $(wc -l <"$readings") readings, one every ${interval} s:"
printf '%s\n' "$flat" | sed 's/^/  /'
[ "$(e2e_field "$flat" flat)" = 1 ] || { echo "$e2e_name: memory or objects grew" >&2; verdict=1; }

rate=$(python3 "$(dirname "$0")/pass_rate.py" "$e2e_dir/program.log" --skip 1 --per 60) || fail "$rate"
note "pass rate: $(echo $rate)"
python3 - "$rate" <<'PY' || { echo "$e2e_name: the pass rate does not hold at 62.5 +- 2" >&2; verdict=1; }
import sys
r = dict(line.split("=", 1) for line in sys.argv[1].split())
rates = [float(x) for x in r["per_window"].split(",") if x] + [float(r["passes_per_second"])]
sys.exit(0 if all(60.5 <= x <= 64.5 for x in rates) else 1)
PY

render_seconds=$(python3 -c "import math, sys; print(math.ceil(float(sys.argv[1])) + 10)" "$run_seconds")
"$QM_XMRENDER" "$QM_SONG" "$e2e_dir/reference.wav" --loop --seconds "$render_seconds" >/dev/null || fail "xmrender failed"
tail -c +45 "$e2e_dir/reference.wav" >"$e2e_dir/reference.raw"
marks=()
mark=$loop_point_s
while python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) - 3 else 1)" "$mark" "$run_seconds"; do
  marks+=(--mark "$mark")
  mark=$(python3 -c "import sys; print(round(float(sys.argv[1]) + float(sys.argv[2]), 1))" "$mark" "$loop_point_s")
done
sound=$(python3 "$(dirname "$0")/sound_match.py" "$e2e_audio" "$e2e_dir/reference.raw" --settle 2 "${marks[@]}" 2>&1)
sound_rc=$?
note "sound against xmrender --loop --seconds $render_seconds:"
printf '%s\n' "$sound" | sed 's/^/  /'
[ "$sound_rc" = 0 ] || { echo "$e2e_name: the sound is not xmrender's without a break" >&2; verdict=1; }
[ "$verdict" = 0 ] && echo "$e2e_name: PASS" || echo "$e2e_name: FAIL"
exit "$verdict"
