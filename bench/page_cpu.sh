#!/usr/bin/env bash
# The share of the browser's main thread the page takes while it waits for a
# key on each of its first screens, in headless Chromium.
#   bench/page_cpu.sh BUILD_DIR [SECONDS]
# Builds the page beside the desktop build BUILD_DIR (tools/web/build.sh, as
# the page's test does), installs playwright-core as tests/web's lock pins it
# (into BUILD_DIR/web/node, shared with the test) and runs bench/page_cpu.mjs,
# which prints one line a screen. Not a test: the figures go in
# docs/measurements.md.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: bench/page_cpu.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-3}
source "$root/tools/setup.sh"
qez_install_packages "${QEZ_WEB_TEST_PACKAGES[@]}" >&2
site=$(bash "$root/tools/web/build.sh" "$build" | tail -n 1)
node_dir=$(qez_page_driver "$build")
chromium=${QEZ_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}
QEZ_SITE=$site QEZ_CHROMIUM=$chromium QEZ_NODE_MODULES=$node_dir QEZ_SECONDS=$seconds \
  node "$root/bench/page_cpu.mjs"
