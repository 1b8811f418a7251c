#!/usr/bin/env bash
# Regenerates data/pictures/sheet.png, every picture at the scales the program
# draws it at, from the picture sources.
#   tools/picture/make_sheet.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
ninja -C "$build" qez-picture qez_pictures
"$build/qez-picture" sheet "$root/data/pictures/sheet.png" --data-dir "$build/data"
