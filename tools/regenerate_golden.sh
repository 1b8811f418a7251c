#!/usr/bin/env bash
# Regenerates the golden screenshots of tests/golden/ on purpose: after a
# deliberate change to a screen, or to the graphics layer, fonts or pictures
# those screens draw. Look at every changed PNG before committing it.
#
#   tools/regenerate_golden.sh [BUILD-DIR]      (default: build)
#
# Each tests/golden/NAME.script runs headless in an empty directory (no
# set.dat, seed 1), with the options of NAME.args when there is one (a
# language pack's screens: --lang en) and NAME.conf as its qez.conf when
# there is one, and its shot NAME.png replaces tests/golden/NAME.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$root/$build
qez=$build/qez
[ -x "$qez" ] || { echo "no $qez: build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$root"/tests/golden/*.script; do
  name=$(basename "$script" .script)
  run=$work/$name
  mkdir "$run"
  args=()
  [ -f "${script%.script}.args" ] && read -ra args <"${script%.script}.args"
  [ -f "${script%.script}.conf" ] && cp "${script%.script}.conf" "$run/qez.conf"
  (cd "$run" && "$qez" --headless --seed 1 --script "$script" --data-dir "$build/data" \
    "${args[@]}" >/dev/null)
  [ -f "$run/$name.png" ] || { echo "$name.script took no shot $name.png" >&2; exit 1; }
  if cmp -s "$run/$name.png" "$root/tests/golden/$name.png"; then
    echo "unchanged  $name.png"
  else
    cp "$run/$name.png" "$root/tests/golden/$name.png"
    echo "written    $name.png"
  fi
done
