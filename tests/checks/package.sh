#!/usr/bin/env bash
# The Debian package: built from a clean copy of the tree (its tests are the
# rest of the suite, so without them), lintian finds no error in it, it
# installs with apt, the installed program runs from another folder and finds
# its data, and a purge leaves no file of it and the machine's packages as
# they were. Needs root (or sudo without a password); a machine that has a qez
# package installed already is left alone.
# Needs: dpkg-buildpackage dh lintian apt-get
set -euo pipefail
src=$1
work=$(mktemp -d)
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! sudo -n true 2>/dev/null; then
    echo "skipped: installing a package needs root or sudo without a password"
    exit 77
  fi
  sudo=(sudo -n)
fi
fail() {
  echo "$*"
  exit 1
}
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq)
installed() {
  dpkg-query -W -f='${Status}' qez 2>/dev/null | grep -q 'install ok installed'
}
# Two trees testing at once would install and purge the same package.
exec 9>"${TMPDIR:-/tmp}/qez-package-check.lock"
flock 9
if installed; then
  echo "skipped: a qez package is installed on this machine; it is left as it is"
  exit 77
fi
ours=no
cleanup() {
  if [ "$ours" = yes ] && installed; then "${apt[@]}" purge qez >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

tree=$work/src/qez
mkdir -p "$tree"
tar -C "$src" --exclude-vcs --exclude='./build*' --exclude=./node_modules \
  --exclude=./debian/qez --exclude=./debian/.debhelper -cf - . | tar -C "$tree" -xf -
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=${QEZ_JOBS:-4}" \
  dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) || {
  tail -n 40 "$work/build.log"
  fail "dpkg-buildpackage failed"
}
deb=$(ls "$work"/src/qez_*.deb)
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log"
  fail "lintian found errors"
}

packages() {
  dpkg-query -W -f='${Package} ${Version} ${Status}\n' | sort
}
packages >"$work/before.txt"
ours=yes
"${apt[@]}" install --no-install-recommends "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "apt-get install failed"
}
for file in /usr/games/qez /usr/share/games/qez/pict47.grc /usr/share/applications/qez.desktop \
  /usr/share/icons/hicolor/scalable/apps/qez.svg /usr/share/icons/hicolor/256x256/apps/qez.png \
  /usr/share/metainfo/org.qez.qez.metainfo.xml /usr/share/man/man6/qez.6.gz; do
  [ -f "$file" ] || fail "the package did not install $file"
done
head -n 1 /usr/share/doc/qez/copyright |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "debian/copyright is not in the machine-readable format"

run=$work/elsewhere
mkdir -p "$run"
printf 'key SPACE\nkey 2\nwait 1000\nkey 0\nwait 200\nkey ESC\nwait 1000\n' >"$work/script.txt"
(cd "$run" && env -u QEZ_DATA /usr/games/qez --headless --script "$work/script.txt" \
  --trace trace.txt >out.txt 2>err.txt) || {
  cat "$run/err.txt"
  fail "the installed program failed"
}
grep -q ' picture load 47 0 0$' "$run/trace.txt" || fail "the installed program found no pictures"
[ -f "$run/set.dat" ] || fail "the installed program wrote no set.dat where it ran"

dpkg -L qez >"$work/files.txt"
"${apt[@]}" purge qez >"$work/purge.log" 2>&1 || {
  cat "$work/purge.log"
  fail "apt-get purge failed"
}
ours=no
left=()
while read -r path; do
  # Folders the package shares with others (/usr/share/...) stay.
  [ -e "$path" ] && [ ! -d "$path" ] && left+=("$path")
done <"$work/files.txt"
[ -d /usr/share/games/qez ] && left+=(/usr/share/games/qez)
[ ${#left[@]} -eq 0 ] || fail "the purge left: ${left[*]}"
packages >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/changed.txt" ||
  fail "the machine's packages changed: $(cat "$work/changed.txt")"
echo "package checks passed"
