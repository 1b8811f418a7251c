#!/usr/bin/env bash
# Every list of the language packs names every pack data/lang/ holds, so a
# pack is one folder: the build's list and texts, --help, the man page, the
# desktop entry, the metainfo, the package's description, the goldens of
# each pack and, given the page's built site (the page's test passes it, as
# the site may be half built while this check runs beside that test), its
# manifests and words.
#   tests/checks/packs.sh SOURCE-DIR BUILD-DIR [SITE-DIR]
set -euo pipefail
src=$1
bin=$2
site=${3:-}
failed=0
fail() {
  echo "$1"
  failed=1
}
has() {  # has FILE TEXT WHAT
  grep -qF -- "$2" "$1" || fail "$3: $1 does not hold $2"
}

default=$(sed -n 's/^set(QEZ_DEFAULT_LANGUAGE \(.*\))$/\1/p' "$src/data/lang.cmake")
codes=()
waiting=()
for pack in "$src"/data/lang/*/pack.txt; do codes+=("$(basename "$(dirname "$pack")")"); done
[ "$(head -n1 "$bin/generated/data/packs.txt")" = "$default" ] ||
  fail "the build's list does not start with the default pack $default"
help=$("$bin/qez" --help)
for code in "${codes[@]}"; do
  dir=$src/data/lang/$code
  english=$(sed -n 's/^english *= *//p' "$dir/pack.txt")
  # Whether a reader of the language has proofed the pack's sheet: a pack
  # says so either way, and the check names those that wait for one.
  case $(sed -n 's/^reviewed *= *//p' "$dir/pack.txt") in
    yes) ;;
    no) waiting+=("$code") ;;
    *) fail "$code: pack.txt says neither reviewed = yes nor reviewed = no" ;;
  esac
  grep -qx "$code" "$bin/generated/data/packs.txt" || fail "$code: not in the build's list of packs"
  has "$bin/generated/data/texts.cpp" "{\"$code\", {" "$code: the texts"
  grep -qE "(^| )$code(,|$)" <<<"$help" || fail "$code: --help does not list it"
  has "$bin/desktop/qez.6" "\\fB$code\\fR ($english)" "$code: the man page's list"
  has "$bin/desktop/qez.6" "$english" "$code: the man page's description"
  has "$bin/desktop/org.qez.qez.metainfo.xml" "<lang>$code</lang>" "$code: the metainfo's languages"
  has "$bin/desktop/org.qez.qez.metainfo.xml" "$english" "$code: the metainfo's description"
  has "$bin/desktop/qez.desktop" "$english;" "$code: the desktop entry's keywords"
  has "$bin/generated/data/languages.txt" "$english" "$code: the package's description"
  if [ "$code" != en ]; then
    has "$bin/desktop/qez.desktop" "Name[$code]=" "$code: the desktop entry's names"
    has "$bin/desktop/org.qez.qez.metainfo.xml" "<name xml:lang=\"$code\">" "$code: the metainfo's names"
  fi
  if [ "$code" != "$default" ]; then
    for script in "$src"/tests/golden/packs/*.script; do
      [ -f "$dir/golden/$(basename "$script" .script).png" ] ||
        fail "$code: no golden $(basename "$script" .script).png (tools/regenerate_golden.sh)"
    done
  fi
  if [ -n "$site" ]; then
    [ -f "$site/manifest-$code.webmanifest" ] || fail "$code: the page has no manifest"
    has "$site/packs.js" "\"$code\": {" "$code: the page's words"
  fi
done
# The package's description takes the list from the build.
has "$src/debian/control" '${qez:Languages}' "debian/control"
has "$src/debian/rules" 'generated/data/languages.txt' "debian/rules"
[ "$failed" = 0 ] && echo "every list names the packs: ${codes[*]}"
[ ${#waiting[@]} -eq 0 ] || echo "waiting for a reader of the language: ${waiting[*]}"
exit "$failed"
