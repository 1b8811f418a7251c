#!/usr/bin/env bash
# The share of the browser's main thread the page takes while it waits for
# input on each of its first screens, in headless Chromium, and the share the
# FM synthesis of the title tune alone takes in the page.
#   bench/page_cpu.sh BUILD_DIR [SECONDS] [RUNS] [BEFORE_SITE]
# Builds the page beside the desktop build BUILD_DIR (tools/web/build.sh, as
# the page's test does), installs playwright-core as tests/web's lock pins it
# (into BUILD_DIR/web/node, shared with the test) and runs bench/page_cpu.mjs
# RUNS times (1), which prints one line a screen. BEFORE_SITE, a page built
# before (a copy of BUILD_DIR/web/tree/site), is measured side by side. Not a
# test: the figures go in docs/measurements.md.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: bench/page_cpu.sh BUILD_DIR [SECONDS] [RUNS] [BEFORE_SITE]}" && pwd)
seconds=${2:-3}
runs=${3:-1}
before=${4:+$(cd "$4" && pwd)}
source "$root/tools/setup.sh"
qez_install_packages "${QEZ_WEB_TEST_PACKAGES[@]}" >&2
site=$(bash "$root/tools/web/build.sh" "$build" | tail -n 1)
node_dir=$(qez_page_driver "$build")
chromium=${QEZ_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}
QEZ_SITE=$site QEZ_SITE_BEFORE=$before QEZ_CHROMIUM=$chromium QEZ_NODE_MODULES=$node_dir \
  QEZ_SECONDS=$seconds QEZ_RUNS=$runs node "$root/bench/page_cpu.mjs"
