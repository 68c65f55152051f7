#!/usr/bin/env bash
# Builds the piece as a web page and serves it on this machine for a local look:
# installs what is missing, builds the native tree's song and the web tree
# (Emscripten), prints the site's size gzipped, then serves build/web/site on
# http://127.0.0.1:PORT/ until interrupted. The folder works from any static server.
#   ./web.sh            QM_WEB_PORT picks the port (default 8080)
#   ./web.sh --build    builds and prints the size only
# QM_NATIVE_TREE and QM_WEB_TREE name other build trees than build/native and build/web.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
# shellcheck source=scripts/configure.sh
. scripts/configure.sh

scripts/deps.sh build web

native=$(qm_tree_path "${QM_NATIVE_TREE:-}" build/native)
web=$(qm_tree_path "${QM_WEB_TREE:-}" build/web)
qm_configure_native "$native" run
qm_configure_web "$web" "$native" run
qm_build "$web"

echo "web.sh: the site is $web/site"
node tests/web/site_size.mjs "$web/site"
if [ "${1:-}" = --build ]; then
  exit 0
fi
exec node tests/web/serve_folder.mjs "$web/site" "${QM_WEB_PORT:-8080}"
