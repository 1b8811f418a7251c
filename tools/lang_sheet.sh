#!/usr/bin/env bash
# Makes a proof sheet of a language pack: every screen with its texts, drawn
# by the program itself through the headless harness and put on one PNG, so
# that a reader of that language can check every line at once.
#
#   tools/lang_sheet.sh CODE [BUILD-DIR] [OUT.png]   (default: build, BUILD-DIR/lang-CODE.png)
#
# The screens: the title, the voice choice, the menu (and with --kiosk its
# parents' line), the settings and the second settings page with its
# children picker, the screen that asks who plays, both help pages, and each activity's question, answered once, as keys and as the
# mouse prompt it; activity 9's instructions, game and closing line; and
# the pack's own pictures (those with words on them).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
code=${1:?usage: tools/lang_sheet.sh CODE [BUILD-DIR] [OUT.png]}
build=${2:-$root/build}
[[ $build = /* ]] || build=$root/$build
out=${3:-$build/lang-$code.png}
for tool in qez qez-montage qez-picture; do
  [ -x "$build/$tool" ] || { echo "no $build/$tool: build it first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME SET.DAT SCRIPT [OPTION...]: one headless run in a folder of its own.
run() {
  local name=$1 settings=$2 script=$3
  shift 3
  mkdir -p "$work/$name"
  printf '%s\r\n' "$settings" >"$work/$name/set.dat"
  printf '%s\n' "$script" >"$work/$name/script.txt"
  (cd "$work/$name" && "$build/qez" --headless --seed 1 --lang "$code" --data-dir "$build/data" \
    --settings "$work/$name/set.dat" --script script.txt "$@" /S >/dev/null) ||
    { echo "$name: the run failed" >&2; exit 1; }
}

shell_script="wait 1500
shot $work/01-title.png
key SPACE
wait 100
shot $work/02-choice.png
key 2
wait 3000
shot $work/03-menu.png
key 0
wait 1000
shot $work/04-settings.png
hold TAB 3200
wait 500
shot $work/05-more.png
key ESC
wait 500
key ESC
wait 3000
key H
wait 3000
shot $work/06-help1.png
key SPACE
wait 3000
shot $work/07-help2.png
key SPACE
wait 3000
key ESC"
run shell 0011 "$shell_script"
# The second settings page's children picker, and the screen that asks who
# plays (three children set in the run's qez.conf).
run picker 0011 "key SPACE
key 2
wait 1000
key 0
wait 100
hold TAB 3200
wait 500
key DOWN DOWN DOWN DOWN DOWN DOWN ENTER
wait 500
shot $work/09-picker.png
quit"
mkdir -p "$work/who"
printf 'children = 12 47 7\n' >"$work/who/qez.conf"
run who 0011 "key SPACE
key 2
wait 1000
shot $work/10-who.png
quit"
run kiosk 0011 "wait 1500
key SPACE
key 2
wait 3000
shot $work/08-kiosk.png
quit" --kiosk

# answered NAME SET.DAT KEY SHOT-PREFIX: activity KEY's question, then the
# prompt after one answer (set.dat 1011: the mouse's prompts).
answered() {
  run "$1" "$2" "key SPACE
key 2
wait 3000
key $3
wait 2600
shot $work/$4-question.png
key ENTER
wait 8000
shot $work/$4-answered.png
key ESC"
}
for n in 1 2 3 4 5 6 7 8; do answered "keys$n" 0011 "$n" "1$n"; done
answered mouse 1011 1 21-mouse
run find 0011 "key SPACE
key 2
wait 3000
key 9
wait 1000
shot $work/31-find-how.png
key SPACE
wait 3000
shot $work/32-find-game.png
key ESC
wait 500
shot $work/33-find-closing.png
key ESC"

# The pack's own pictures, those with words on them, as the activities draw
# them.
if compgen -G "$build/data/lang/$code/pict*.grc" >/dev/null; then
  "$build/qez-picture" pack "$code" "$work/34-pictures.png" --data-dir "$build/data"
fi

shots=("$work"/*.png)
"$build/qez-montage" "$out" 4 "${shots[@]}"
echo "wrote $out (${#shots[@]} screens)"
