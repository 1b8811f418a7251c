#!/usr/bin/env bash
# Makes the spoken clips of the language packs from their sources: each
# pack's clips.txt names the espeak-ng voice and gives one clip a line,
# FILE|WORDS, the words as text or, where the script leaves the vowels out,
# in espeak-ng's phonemes ([[...]]). espeak-ng speaks them, sox turns them
# into Creative Voice Files of 8-bit unsigned mono samples at 11025 Hz, the
# rate the card plays best, in the pack's clips/ folder.
#
# Only clips that are not there yet are made: the committed ones are the
# program's: another espeak-ng would make them differently, and sox's dither
# makes each run's samples differ a little.
# --again makes them all anew.
#
# Usage: tools/make_clips.sh [--again] [PACK-DIR...]   (default: every pack in data/lang)
# Needs espeak-ng and sox (Debian: apt-get install espeak-ng sox).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
again=0
if [ "${1:-}" = --again ]; then
  again=1
  shift
fi
packs=("$@")
[ ${#packs[@]} -eq 0 ] && packs=("$here"/data/lang/*/)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for pack in "${packs[@]}"; do
  pack=${pack%/}
  sources=$pack/clips.txt
  [ -f "$sources" ] || { echo "$sources: no such file" >&2; exit 1; }
  voice=$(sed -n 's/^voice *= *//p' "$sources" | head -n 1)
  [ -n "$voice" ] || { echo "$sources: wants a line voice = CODE" >&2; exit 1; }
  mkdir -p "$pack/clips"
  grep -v -e '^#' -e '^voice *=' -e '^ *$' "$sources" | while IFS='|' read -r name words; do
    out=$pack/clips/$name
    [ $again -eq 0 ] && [ -f "$out" ] && continue
    # A bright, unhurried voice for young listeners.
    espeak-ng -v "$voice" -s 135 -p 62 -a 180 -w "$tmp/speech.wav" "$words"
    # Trim the silence espeak leaves around the words, keep a short breath at
    # the end, and lift the level before the 8-bit step.
    sox "$tmp/speech.wav" -r 11025 -c 1 -b 8 -e unsigned-integer "$out" \
      silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse pad 0 0.08 norm -1
    echo "$out: $(stat -c %s "$out") bytes"
  done
done
