#!/usr/bin/env bash
# textc refuses what the screens could not show: a text of the wrong length,
# a character without a glyph, a name given twice; and it converts a good one.
set -euo pipefail
bin=$2
textc=$bin/tools/textc
[ -x "$textc" ] || { echo "no $textc: build the textc target"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

refuses() {  # refuses NAME EXPECTED-MESSAGE SOURCE-LINE...
  local name=$1 message=$2
  shift 2
  printf '%s\n' "$@" >"$work/$name.txt"
  if "$textc" "$work/$name.txt" "$work/$name.cpp" "$work/$name.h" 2>"$work/$name.err"; then
    echo "$name: accepted"; exit 1
  fi
  grep -q -- "$message" "$work/$name.err" || { echo "$name: said"; cat "$work/$name.err"; exit 1; }
}

refuses length "Yes is 2 characters long, its screen wants 3" 'Yes 3 "כן"'
refuses glyph "U+00E9 has no glyph" 'Word 4 "café"'
refuses points "U+05B7 has no glyph" 'Word 2 "אַב"'
refuses twice "Yes is named twice" 'Yes 2 "כן"' 'Yes 2 "כן"'
refuses form "wants: Name Length" 'Yes "כן"'
refuses line 'line.txt:2: Bad is 2 characters' '# a comment' 'Bad 1 "ab"'

# Right to left with the Latin run kept: "Esc" stays, the letters are reversed.
# A bracket pair stays a pair in right-to-left text: its glyphs are mirrored.
printf '%s\n' '# ok' 'Hint 10 "לחצו Esc ."' 'Aside 4 "(אב)"' >"$work/good.txt"
"$textc" "$work/good.txt" "$work/good.cpp" "$work/good.h" data/texts.h
grep -q 'extern const std::string_view Hint;' "$work/good.h"
# Visual order: ". Esc " then vav, tsadi, het, lamed (0x85 0x96 0x87 0x8C).
grep -q 'Hint{". Esc \\205\\226\\207\\214", 10}' "$work/good.cpp" || { cat "$work/good.cpp"; exit 1; }
grep -q 'Aside{"(\\201\\200)", 4}' "$work/good.cpp" || { cat "$work/good.cpp"; exit 1; }
echo "textc checks passed"
