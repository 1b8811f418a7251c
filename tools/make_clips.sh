#!/usr/bin/env bash
# Makes the four spoken clips of data/clips/ from their Hebrew text: espeak-ng
# speaks them (voice he), sox turns them into Creative Voice Files of 8-bit
# unsigned mono samples at 11025 Hz, the rate the card plays best.
#
# Usage: tools/make_clips.sh [OUTPUT_DIR]   (default: data/clips beside this script)
# Needs espeak-ng and sox (Debian: apt-get install espeak-ng sox).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/data/clips}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# File name, then the words in espeak-ng's phonemes for Hebrew: unpointed
# Hebrew text leaves espeak-ng guessing at the vowels. Praise: tov "good"
# (טוב), nehedar "wonderful" (נהדר), metzuyan "excellent" (מצוין); retry:
# ta'ut, nase shuv "a mistake, try again" (טעות, נסה שוב).
clips=(
  "tov.voc|[[t'ov]]"
  "gnehedar.voc|[[nehed'aQ]]"
  "gmezuyan.voc|[[metsuj'an]]"
  "taut.voc|[[ta'ut,, nas'e S'uv]]"
)

for entry in "${clips[@]}"; do
  name=${entry%%|*}
  words=${entry#*|}
  # A bright, unhurried voice for young listeners.
  espeak-ng -v he -s 135 -p 62 -a 180 -w "$tmp/speech.wav" "$words"
  # Trim the silence espeak leaves around the words, keep a short breath at
  # the end, and lift the level before the 8-bit step.
  sox "$tmp/speech.wav" -r 11025 -c 1 -b 8 -e unsigned-integer "$out/$name" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse pad 0 0.08 norm -1
  echo "$out/$name: $(stat -c %s "$out/$name") bytes"
done
