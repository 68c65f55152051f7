#!/usr/bin/env bash
# Installs the Debian packages that the named groups need, when any is missing,
# then checks that the tools they bring answer. Fails loudly, never skips.
#   scripts/deps.sh build cross wine capture          (groups below; scripts/configure.sh
#                                                     lists what running and testing need)
set -euo pipefail

# build: a native tree without tests (the song composer, the tools); cross: the
# Windows tree; wine: running it on a private X screen; capture: the capture tool;
# test: GoogleTest; player: the reference players and their sample modules; bench:
# Google Benchmark; fuzz: the libFuzzer tree; web: the web tree (Emscripten) and its
# browser tests (Chromium, node, and the npm packages of tests/web/package-lock.json,
# installed into tests/web/node_modules); sound: a private sound server whose null
# sink plays in real time, and its recorder (tests/support/pulse_sink.sh).
declare -A packages=(
  [build]="cmake ninja-build g++ make mesa-common-dev libgl-dev"
  [cross]="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev"
  [wine]="wine wine64 xvfb xdotool x11-xserver-utils x11-apps openbox imagemagick python3"
  [capture]="libosmesa6-dev ffmpeg"
  [test]="googletest libgtest-dev"
  [player]="libopenmpt-dev libxmp-dev heroes-sound-tracks flobopuyo sox ffmpeg pkgconf"
  [bench]="libbenchmark-dev"
  [fuzz]="clang libfuzzer-14-dev libclang-rt-14-dev"
  [web]="emscripten chromium nodejs"
  [sound]="pulseaudio pulseaudio-utils"
)
# Groups installed without recommended packages (the sound server would pull in a desktop's worth).
declare -A lean=([sound]=1)
declare -A commands=(
  [build]="cmake ninja g++ ctest"
  [cross]="x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres"
  [wine]="wine wineserver Xvfb xdotool xrandr xwd convert openbox python3 timeout"
  [capture]="ffmpeg ffprobe"
  [test]=""
  [player]="sox ffmpeg pkg-config"
  [bench]=""
  [fuzz]="clang++"
  [web]="emcc chromium node npm"
  [sound]="pulseaudio parec pactl"
)

missing=()
missing_lean=()
for group in "$@"; do
  if [ -z "${packages[$group]+x}" ]; then
    echo "deps.sh: unknown group '$group'" >&2
    exit 2
  fi
  for package in ${packages[$group]}; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      if [ -n "${lean[$group]+x}" ]; then
        missing_lean+=("$package")
      else
        missing+=("$package")
      fi
    fi
  done
done

# Some builds of node bring npm with them; Debian's own node has it as a package.
for group in "$@"; do
  if [ "$group" = web ] && ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
  fi
done

if [ $((${#missing[@]} + ${#missing_lean[@]})) -gt 0 ]; then
  echo "deps.sh: installing ${missing[*]} ${missing_lean[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]} ${missing_lean[*]}" >&2
    exit 1
  fi
  apt-get update
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
  if [ ${#missing_lean[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing_lean[@]}"
  fi
fi

for group in "$@"; do
  for tool in ${commands[$group]}; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "deps.sh: '$tool' is still missing after installing group '$group'" >&2
      exit 1
    fi
  done
done

# The browser tests' npm packages, exactly as the lock file names them.
for group in "$@"; do
  if [ "$group" = web ]; then
    web_tests=$(cd "$(dirname "$0")/../tests/web" && pwd)
    if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
       [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
      echo "deps.sh: installing the npm packages of tests/web"
      (cd "$web_tests" && npm ci --no-audit --no-fund)
    fi
  fi
done
