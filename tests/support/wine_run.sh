#!/usr/bin/env bash
# Runs one Windows program under Wine in a private copy of a prepared prefix,
# with its own wineserver, and exits with the program's exit code.
#   wine_run.sh [--base DIR] PROGRAM.exe [ARGS...]
# Wine's crash debugger is off, so a crash gives a non-zero exit code instead of 0.
set -uo pipefail

base="${TMPDIR:-/tmp}/quillmere-wine-base"
if [ "${1:-}" = "--base" ]; then
  base=$2
  shift 2
fi

export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"

# A new prefix takes seconds to create; make it once per base and copy it per run.
mkdir -p "$(dirname "$base")"
(
  flock 9
  if [ ! -f "$base/.ready" ]; then
    rm -rf "$base"
    WINEPREFIX="$base" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    WINEPREFIX="$base" wineserver -w
    touch "$base/.ready"
  fi
) 9>"$base.lock"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT
cp -a "$base/." "$prefix/"

WINEPREFIX="$prefix" WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}" \
  wine "$@"
exit $?
