#!/usr/bin/env bash
# textc refuses what the screens could not show: a text of the wrong length,
# a character without a glyph, a name given twice, a pack's text that does
# not fit the default pack's field, a language's own name it cannot draw or
# that is too long for the language row; and it converts a good one.
set -euo pipefail
src=$1
bin=$2
textc=$bin/tools/textc
[ -x "$textc" ] || { echo "no $textc: build the textc target"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pack DIR DIRECTION SOURCE-LINE...: a pack with the Hebrew glyphs, named
# $own_name (default עברית).
pack() {
  local dir=$work/$1 direction=$2
  shift 2
  mkdir -p "$dir"
  printf 'name = %s\nenglish = Test\ndirection = %s\n' "${own_name:-עברית}" "$direction" \
    >"$dir/pack.txt"
  cp "$src/data/lang/he/glyphs.txt" "$dir/glyphs.txt"
  printf '%s\n' "$@" >"$dir/texts.txt"
}

expect_refusal() {  # expect_refusal NAME EXPECTED-MESSAGE PACK...
  local name=$1 message=$2
  shift 2
  if "$textc" "$work/$name.cpp" "$work/$name.h" data/texts.h "$@" 2>"$work/$name.err"; then
    echo "$name: accepted"; exit 1
  fi
  grep -q -- "$message" "$work/$name.err" || { echo "$name: said"; cat "$work/$name.err"; exit 1; }
}

refuses() {  # refuses NAME EXPECTED-MESSAGE SOURCE-LINE...
  local name=$1 message=$2
  shift 2
  pack "$name" rtl "$@"
  expect_refusal "$name" "$message" "he=$work/$name"
}

refuses length "Yes is 2 characters long, its screen wants 3" 'Yes 3 "כן"'
refuses glyph "U+00E9 has no glyph" 'Word 4 "café"'
refuses points "U+05B7 has no glyph" 'Word 2 "אַב"'
refuses twice "Yes is named twice" 'Yes 2 "כן"' 'Yes 2 "כן"'
refuses form "wants: Name Length" 'Yes "כן"'
refuses line 'texts.txt:2: Bad is 2 characters' '# a comment' 'Bad 1 "ab"'
own_name=Français refuses name_glyph "pack.txt:1: name: U+00E7 has no glyph" 'Yes 2 "כן"'
own_name="עברית ועברית" refuses name_long "the language row holds 11" 'Yes 2 "כן"'
pack no_english rtl 'Yes 2 "כן"'
sed -i '/^english/d' "$work/no_english/pack.txt"
expect_refusal no_english "wants: english = " "he=$work/no_english"

# Another pack's texts must fit the default pack's fields: the same length,
# and a menu line's key label in its column.
pack ref rtl 'Yes 2 "כן"' 'Line 11 "שחק ... <1>"'
pack long ltr 'Yes 3 "Yes"' 'Line 11 "<1> .. Play"'
expect_refusal long "Yes is 3 characters long, its field holds 2" "he=$work/ref" "en=$work/long"
pack moved ltr 'Yes 2 "OK"' 'Line 11 "Play .. <1>"'
expect_refusal moved "Line wants its key label <1> at column 1" "he=$work/ref" "en=$work/moved"
pack missing ltr 'Yes 2 "OK"'
expect_refusal missing "Line is missing" "he=$work/ref" "en=$work/missing"

# Right to left with the Latin run kept: "Esc" stays, the letters are reversed.
# A bracket pair stays a pair in right-to-left text: its glyphs are mirrored.
pack good rtl '# ok' 'Hint 10 "לחצו Esc ."' 'Aside 4 "(אב)"'
pack good_en ltr 'Hint 10 "Press Esc."' 'Aside 4 "(ab)"'
"$textc" "$work/good.cpp" "$work/good.h" data/texts.h "he=$work/good" "en=$work/good_en"
grep -q 'inline const std::string_view& Hint = Current.Hint;' "$work/good.h"
# Visual order: ". Esc " then vav, tsadi, het, lamed (0x85 0x96 0x87 0x8C).
grep -q '{". Esc \\205\\226\\207\\214", 10}' "$work/good.cpp" || { cat "$work/good.cpp"; exit 1; }
grep -q '{"(\\201\\200)", 4}' "$work/good.cpp" || { cat "$work/good.cpp"; exit 1; }
grep -q '{"(ab)", 4}' "$work/good.cpp" || { cat "$work/good.cpp"; exit 1; }
# The own name in the pack's glyphs and on-screen order: tav resh bet ayin.
grep -q '{"he", {"\\232\\211\\230\\201\\222", 5}, true' "$work/good.cpp" || { cat "$work/good.cpp"; exit 1; }
echo "textc checks passed"
