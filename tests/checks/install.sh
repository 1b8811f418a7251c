#!/usr/bin/env bash
# The installed program: cmake --install into a fresh prefix, then started from
# another folder (and through a link) finds its data; what a desktop reads
# passes the desktop's own validators; and with no data anywhere the program
# says where it looked, in one line, and ends.
# Needs: desktop-file-validate appstreamcli groff
set -euo pipefail
src=$1
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$*"
  exit 1
}
for tool in desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

prefix=$work/prefix
cmake --install "$bin" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}
share=$prefix/share

# Into the settings and out, from a folder that is neither the build's nor the
# prefix's.
printf 'key SPACE\nkey 2\nwait 1000\nkey 0\nwait 200\nkey ESC\nwait 1000\n' >"$work/script.txt"
runs_from() {  # runs_from FOLDER PROGRAM
  mkdir -p "$1"
  (cd "$1" && env -u QEZ_DATA "$2" --headless --script "$work/script.txt" \
    --trace "$1/trace.txt" >"$1/out.txt" 2>"$1/err.txt") || {
    cat "$1/err.txt"
    fail "$2 failed from $1"
  }
  grep -q ' picture load 47 0 0$' "$1/trace.txt" || fail "$2 did not find its pictures"
  [ "$(cat "$1/set.dat")" = $'0110\r' ] || fail "$2 wrote no set.dat in $1"
}
runs_from "$work/elsewhere" "$prefix/bin/qez"
mkdir "$work/links"
ln -s "$prefix/bin/qez" "$work/links/qez"
runs_from "$work/linked" "$work/links/qez"
[ "$(ls "$share/qez"/pict*.grc | wc -l)" -eq 48 ] || fail "not 48 pictures installed"
# Every pack's clips, the default pack's at the top, another pack's in
# lang/CODE/ with its own pictures.
for pack in "$src"/data/lang/*/; do
  code=$(basename "$pack")
  there=$share/qez/lang/$code
  [ "$code" = he ] && there=$share/qez
  for clip in "$pack"clips/*.voc; do
    cmp -s "$clip" "$there/$(basename "$clip")" || fail "the $code clip $(basename "$clip") is not installed"
  done
  for picture in "$pack"pictures/pict*.pic; do
    [ -e "$picture" ] || continue
    name=$(basename "$picture" .pic).grc
    [ -f "$there/$name" ] || fail "the $code picture $name is not installed"
  done
done

# The menu entry, the software centre's metainfo, the icons, the manual, the
# licence.
# Its hints too: a second main category shows the entry twice in menus.
desktop-file-validate "$share/applications/qez.desktop" >"$work/desktop.log" 2>&1 &&
  [ ! -s "$work/desktop.log" ] || {
  cat "$work/desktop.log"
  fail "desktop-file-validate refused qez.desktop or had a hint"
}
grep -q '^Categories=Game;KidsGame;$' "$share/applications/qez.desktop" ||
  fail "qez.desktop: not in Game and KidsGame alone"
grep -q '^Exec=qez --desktop$' "$share/applications/qez.desktop" ||
  fail "qez.desktop: the launcher does not keep the settings in the user's folder"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.qez.qez.metainfo.xml" \
  >"$work/metainfo.log" 2>&1 || {
  cat "$work/metainfo.log"
  fail "appstreamcli refused the metainfo"
}
for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/qez.png
  [ -f "$icon" ] || fail "no $icon"
  # The PNG header: width and height, 4 bytes each, from byte 16.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$w $h" = "$size $size" ] || fail "$icon is ${w}x$h"
done
[ -f "$share/qez/icon.png" ] || fail "no window icon in the data folder"
grep -q '<svg' "$share/icons/hicolor/scalable/apps/qez.svg" || fail "no scalable icon"
invalid=$(grep -rl '\.invalid' "$prefix" || true)
[ -z "$invalid" ] || fail "a made-up address is installed in: $invalid"
man=$share/man/man6/qez.6
[ -f "$man" ] || fail "no $man"
groff -man -ww -z "$man" 2>"$work/man.log"
[ ! -s "$work/man.log" ] || {
  cat "$work/man.log"
  fail "groff warns about qez.6"
}
for option in '\-\-kiosk' '\-\-settings' '\-\-desktop' XDG_CONFIG_HOME; do
  grep -qF -- "$option" "$man" || fail "qez.6 does not mention $option"
done
cmp -s "$share/doc/qez/LICENSE" "$src/LICENSE" || fail "no LICENSE installed"
grep -q 'Version 3, 29 June 2007' "$src/LICENSE" || fail "LICENSE is not the GPL version 3"

# The program alone, with no data beside it or under its prefix.
mkdir -p "$work/lone/bin" "$work/lone/run"
cp "$prefix/bin/qez" "$work/lone/bin/qez"
built_for=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$bin/CMakeCache.txt")/share/qez
if [ ! -f "$built_for/pict47.grc" ]; then
  set +e
  (cd "$work/lone/run" && env -u QEZ_DATA "$work/lone/bin/qez" --headless \
    --script "$work/script.txt" >"$work/lone/out.txt" 2>"$work/lone/err.txt")
  code=$?
  set -e
  [ "$code" -eq 1 ] || fail "with no data the exit code is $code, not 1"
  [ "$(wc -l <"$work/lone/err.txt")" -eq 1 ] || fail "not one line: $(cat "$work/lone/err.txt")"
  for folder in "$work/lone/bin/data" "$work/lone/share/qez" "$built_for"; do
    grep -qF "$folder" "$work/lone/err.txt" || fail "the line does not name $folder"
  done
  [ ! -s "$work/lone/out.txt" ] || fail "with no data something was written on stdout"
fi
echo "install checks passed"
