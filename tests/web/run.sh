#!/usr/bin/env bash
# The browser build in headless Chromium (ctest label "web").
#   tests/web/run.sh SOURCE_DIR BUILD_DIR QEZ_BINARY
# Builds the page beside the desktop build (tools/web/build.sh: SDL2 and the
# other libraries are built once and kept), installs playwright-core as
# package-lock.json pins it, makes the headless harness's shots of the screens
# the page is compared with, and runs page_test.mjs. Exit 77 (skipped) only
# when no browser can be found or started.
set -euo pipefail
src=$1
build=$2
qez=$3

source "$src/tools/setup.sh"
qez_install_packages "${QEZ_WEB_TEST_PACKAGES[@]}"
site=$(bash "$src/tools/web/build.sh" "$build" | tail -n 1)
# Every pack has its manifest and words in the built page.
bash "$src/tests/checks/packs.sh" "$src" "$build" "$site"

node_dir=$(qez_page_driver "$build")

# The harness's shots, each in a folder of its own with seed 1 like the golden
# screens. settings_kept: the settings screen of a second run in the folder of
# a first one that switched the first setting (the mouse) over and left, as
# the page does before its reload.
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
harness() {
  local folder=$1 script=$2
  shift 2
  mkdir -p "$folder"
  (cd "$folder" && "$qez" --headless --seed 1 --script "$script" --data-dir "$build/data" "$@" \
    >/dev/null)
}
for name in title choice menu settings; do
  sed -e "s|^shot .*|shot $shots/$name.png|" "$src/tests/golden/$name.script" >"$shots/$name.script"
  harness "$shots/run-$name" "$shots/$name.script"
done
# en_title, en_choice: the same screens in English, for an English browser.
for name in title choice; do
  sed -e "s|^shot .*|shot $shots/en_$name.png|" "$src/tests/golden/$name.script" \
    >"$shots/en_$name.script"
  harness "$shots/run-en_$name" "$shots/en_$name.script" --lang en
done
# The English visit by touch switches to the pack after English in the
# build's order (next): next_title and next_choice, and for both packs the
# menu and the settings page with the mouse on, as that visit has it
# (en_menu, en_settings, next_menu, next_settings).
mapfile -t packs <"$build/generated/data/packs.txt"
next=
for i in "${!packs[@]}"; do
  [ "${packs[$i]}" = en ] && next=${packs[$(((i + 1) % ${#packs[@]}))]}
done
for name in title choice; do
  sed -e "s|^shot .*|shot $shots/next_$name.png|" "$src/tests/golden/$name.script" \
    >"$shots/next_$name.script"
  harness "$shots/run-next_$name" "$shots/next_$name.script" --lang "$next"
done
for code in en "$next"; do
  for name in menu settings; do
    shot=${code}_$name
    [ "$code" = "$next" ] && shot=next_$name
    sed -e "s|^shot .*|shot $shots/$shot.png|" "$src/tests/golden/packs/$name.script" >"$shots/$shot.script"
    mkdir -p "$shots/run-$shot"
    printf '1\r\n' >"$shots/run-$shot/set.dat"
    harness "$shots/run-$shot" "$shots/$shot.script" --lang "$code"
  done
done
printf '%s\n' 'key SPACE' 'key 2' 'wait 1000' 'key 0' 'wait 100' 'key ENTER' 'wait 100' 'key ESC' \
  'wait 1000' >"$shots/switch.script"
harness "$shots/run-kept" "$shots/switch.script"
sed -e "s|^shot .*|shot $shots/settings_kept.png|" "$src/tests/golden/settings.script" \
  >"$shots/settings_kept.script"
harness "$shots/run-kept" "$shots/settings_kept.script"

chromium=${QEZ_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ]; then
  echo "SKIP: no Chromium found (install Debian's chromium, or set QEZ_CHROMIUM)"
  exit 77
fi
QEZ_SITE=$site QEZ_SHOTS=$shots QEZ_CHROMIUM=$chromium QEZ_NODE_MODULES=$node_dir QEZ_NEXT_PACK=$next \
  node "$src/tests/web/page_test.mjs"
