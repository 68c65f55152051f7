#!/usr/bin/env bash
# The startup benchmark: quillmere.exe under Wine on a private 1920 x 1080 Xvfb
# screen, timed from outside (see startup_timer.py) over a few runs, and the
# executable's size.
#   startup_bench.sh QUILLMERE_EXE WINE_BASE [RUNS]
set -euo pipefail
exe=${1:?quillmere.exe}
base=${2:?prepared Wine prefix}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)

echo "executable: $exe"
echo "size_bytes=$(stat -c %s "$exe")"
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/.*DLL Name: //p' | tr '\n' ' ')
echo "imports=$imports"
# A copy of the prepared prefix in which Wine's relay trace reports SwapBuffers
# alone: the timer takes the first frame from it.
"$here/../support/wine_run.sh" --base "$base" cmd /c exit >/dev/null 2>&1 || true  # makes the base if missing
traced=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-wine-traced.XXXXXX")
trap 'rm -rf "$traced"' EXIT
cp -a "$base/." "$traced/"
WINEPREFIX="$traced" wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d gdi32.SwapBuffers /f \
  >/dev/null 2>&1 || { echo "startup_bench: cannot set up the relay trace" >&2; exit 1; }
WINEPREFIX="$traced" wineserver -w
for run in $(seq 1 "$runs"); do
  echo "run $run:"
  # Sound goes nowhere: the timing must not wait on a sound card.
  conf=$(mktemp)
  printf 'pcm.!default { type null }\n' >"$conf"
  ALSA_CONFIG_PATH=$conf WINEDEBUG=-all,+relay "$here/../win/with_xvfb.sh" --wm -- \
    python3 "$here/startup_timer.py" -- "$here/../support/wine_run.sh" --base "$traced" "$exe" | sed 's/^/  /'
  rm -f "$conf"
done
