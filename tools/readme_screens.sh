#!/usr/bin/env bash
# Makes docs/screens.png, the README's picture of the program, with the
# headless harness: the title screen, the voice choice, the main menu and the
# settings screen. Run it after a build when a screen changes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/script.txt" <<SCRIPT
wait 1500
shot $work/1-title.png
key SPACE
wait 100
shot $work/2-choice.png
key 2
wait 3000
shot $work/3-menu.png
key 0
wait 1000
shot $work/4-settings.png
key ESC
wait 100
key ESC
SCRIPT
(cd "$work" && "$build/qez" --headless --script "$work/script.txt" --data-dir "$build/data" /S)
mkdir -p "$root/docs"
"$build/qez-montage" "$root/docs/screens.png" 2 "$work"/1-title.png "$work"/2-choice.png \
  "$work"/3-menu.png "$work"/4-settings.png
echo "wrote $root/docs/screens.png"
