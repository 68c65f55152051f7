#!/usr/bin/env bash
# Installs the Debian packages that the named groups need, when any is missing,
# then checks that the tools they bring answer. Fails loudly, never skips.
#   scripts/deps.sh build cross wine player capture
set -euo pipefail

declare -A packages=(
  [build]="cmake ninja-build g++ make googletest libgtest-dev libbenchmark-dev mesa-common-dev libgl-dev"
  [cross]="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev"
  [wine]="wine wine64 xvfb xdotool x11-xserver-utils x11-apps openbox imagemagick python3"
  [player]="libopenmpt-dev libxmp-dev heroes-sound-tracks flobopuyo clang libfuzzer-14-dev libclang-rt-14-dev sox ffmpeg pkgconf"
  [capture]="libosmesa6-dev ffmpeg"
)
declare -A commands=(
  [build]="cmake ninja g++ ctest"
  [cross]="x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres"
  [wine]="wine wineserver Xvfb xdotool xrandr xwd convert openbox python3 timeout"
  [player]="clang++ sox ffmpeg pkg-config"
  [capture]="ffmpeg ffprobe"
)

missing=()
for group in "$@"; do
  if [ -z "${packages[$group]+x}" ]; then
    echo "deps.sh: unknown group '$group'" >&2
    exit 2
  fi
  for package in ${packages[$group]}; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps.sh: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

for group in "$@"; do
  for tool in ${commands[$group]}; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "deps.sh: '$tool' is still missing after installing group '$group'" >&2
      exit 1
    fi
  done
done
