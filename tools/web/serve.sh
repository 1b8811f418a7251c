#!/usr/bin/env bash
# ./run --web: builds the desktop build (build/), then the page beside it, and
# serves the page on this machine only, printing its address. Ctrl+C stops.
#   tools/web/serve.sh [PORT]     (default 8640, or $QEZ_WEB_PORT)
set -euo pipefail
QEZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$QEZ_ROOT/tools/setup.sh"
port=${1:-${QEZ_WEB_PORT:-8640}}
build=${QEZ_WEB_HOST_BUILD:-build}
qez_install_packages
# Of the desktop build the page needs only what the program's build makes
# (its data and the tools' output), not the tests.
qez_build "$build" --target qez -DBUILD_TESTING=OFF
site=$(bash "$QEZ_ROOT/tools/web/build.sh" "$QEZ_ROOT/$build" | tail -n 1)
echo "The page is in $site (copy that folder to any static web host)."
echo "Serving it at http://127.0.0.1:$port/"
cd "$site"
exec python3 -m http.server --bind 127.0.0.1 "$port"
