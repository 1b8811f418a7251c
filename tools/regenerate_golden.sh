#!/usr/bin/env bash
# Regenerates the golden screenshots of tests/golden/ on purpose: after a
# deliberate change to a screen, or to the graphics layer, fonts or pictures
# those screens draw. Look at every changed PNG before committing it.
#
#   tools/regenerate_golden.sh [BUILD-DIR]      (default: build)
#
# Each tests/golden/NAME.script runs headless in an empty directory (no
# set.dat, seed 1), with the options of NAME.args and NAME.conf as its
# qez.conf when there are, and its shot NAME.png replaces
# tests/golden/NAME.png. A language pack's screens:
# every script of tests/golden/packs/ and of data/lang/CODE/golden/ runs with
# --lang CODE for each pack but the default one, and its shot replaces
# data/lang/CODE/golden/NAME.png. A pack's own pictures (data/lang/CODE/
# pictures/) give data/lang/CODE/golden/pictures.png, drawn by qez-picture
# pack.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$root/$build
qez=$build/qez
[ -x "$qez" ] || { echo "no $qez: build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shoot SCRIPT GOLDEN-FOLDER [ARGS...]
shoot() {
  local script=$1 folder=$2
  shift 2
  local name run
  name=$(basename "$script" .script)
  run=$(mktemp -d "$work/run.XXXXXX")
  [ -f "${script%.script}.conf" ] && cp "${script%.script}.conf" "$run/qez.conf"
  (cd "$run" && "$qez" --headless --seed 1 --script "$script" --data-dir "$build/data" \
    "$@" >/dev/null)
  [ -f "$run/$name.png" ] || { echo "$script took no shot $name.png" >&2; exit 1; }
  local shown=${folder#"$root"/}/$name.png
  if cmp -s "$run/$name.png" "$folder/$name.png"; then
    echo "unchanged  $shown"
  else
    mkdir -p "$folder"
    cp "$run/$name.png" "$folder/$name.png"
    echo "written    $shown"
  fi
}
for script in "$root"/tests/golden/*.script; do
  args=()
  [ -f "${script%.script}.args" ] && read -ra args <"${script%.script}.args"
  shoot "$script" "$root/tests/golden" "${args[@]}"
done
default=$(sed -n 's/^set(QEZ_DEFAULT_LANGUAGE \(.*\))$/\1/p' "$root/data/lang.cmake")
for pack in "$root"/data/lang/*/pack.txt; do
  dir=$(dirname "$pack")
  code=$(basename "$dir")
  [ "$code" = "$default" ] && continue
  for script in "$root"/tests/golden/packs/*.script "$dir"/golden/*.script; do
    [ -f "$script" ] && shoot "$script" "$dir/golden" --lang "$code"
  done
done
for pictures in "$root"/data/lang/*/pictures; do
  [ -d "$pictures" ] || continue
  dir=$(dirname "$pictures")
  shown=${dir#"$root"/}/golden/pictures.png
  "$build/qez-picture" pack "$(basename "$dir")" "$work/pictures.png" --data-dir "$build/data"
  if cmp -s "$work/pictures.png" "$dir/golden/pictures.png"; then
    echo "unchanged  $shown"
  else
    mkdir -p "$dir/golden"
    cp "$work/pictures.png" "$dir/golden/pictures.png"
    echo "written    $shown"
  fi
done
