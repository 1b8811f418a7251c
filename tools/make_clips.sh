#!/usr/bin/env bash
# Makes the spoken clips of data/lang/he/clips/ from their Hebrew text: espeak-ng
# speaks them (voice he), sox turns them into Creative Voice Files of 8-bit
# unsigned mono samples at 11025 Hz, the rate the card plays best.
#
# Usage: tools/make_clips.sh [OUTPUT_DIR [CLIP ...]]
#   (default: data/lang/he/clips beside this script, every clip). Naming clips makes
#   only those: sox's dither makes each run's samples differ a little, so a
#   committed clip is made again only when its words change.
# Needs espeak-ng and sox (Debian: apt-get install espeak-ng sox).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/data/lang/he/clips}
shift || true
only=" $* "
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

  # Each activity's question, as its screen writes it: 1 has two (the
  # biggest, the smallest), as has 8 (which sum, how many together); 9 asks
  # for the three pictures missing below.
  "q1a.voc|[[ejf'o hatmun'a hak'i gdol'a]]"
  "q1b.voc|[[ejf'o hatmun'a hak'i ktan'a]]"
  "q2.voc|[[ejz'o pQus'a dom'a bedj'uk laz'o Sebak'ufsa]]"
  "q3.voc|[[ejz'o pQus'a taSl'im ?et ha?ig'ul bak'ufsa]]"
  "q4.voc|[[ejz'e Sa?'on maQ'e ?et haSa?'a Sebak'ufsa]]"
  "q5.voc|[[m'a j'eS bakvuts'a ?'aXat,, veXas'eQ bakvuts'a St'ajim]]"
  "q6.voc|[[ejz'o tmun'a nimts'et biSt'ej hakvuts'ot]]"
  "q7.voc|[[ejf'o j'eS k'ama tmun'ot km'o bak'ufsa]]"
  "q8a.voc|[[ejz'e taQg'il mat?'im liSt'ej hakvuts'ot]]"
  "q8b.voc|[[k'ama tmun'ot j'eS biSt'ej hakvuts'ot j'aXad]]"
  "q9.voc|[[mits?'u ?et Sal'oS hatmun'ot,, SeXaseQ'ot lem'ata]]"

  # The menu's activities, as its rows name them.
  "m1.voc|[[gad'ol ?o kat'an]]"
  "m2.voc|[[pQus'a to?'emet]]"
  "m3.voc|[[haSlam'at ?ig'ul]]"
  "m4.voc|[[m'a haSa?'a]]"
  "m5.voc|[[tmun'a XaseQ'a bakvuts'a]]"
  "m6.voc|[[m'a j'eS biStejh'en]]"
  "m7.voc|[[k'ama bak'ufsa]]"
  "m8.voc|[[Xib'uQ bitmun'ot]]"
  "m9.voc|[[hatmun'ot haXaseQ'ot]]"
)

for entry in "${clips[@]}"; do
  name=${entry%%|*}
  words=${entry#*|}
  [ "$only" = "  " ] || [[ $only == *" $name "* ]] || continue
  # A bright, unhurried voice for young listeners.
  espeak-ng -v he -s 135 -p 62 -a 180 -w "$tmp/speech.wav" "$words"
  # Trim the silence espeak leaves around the words, keep a short breath at
  # the end, and lift the level before the 8-bit step.
  sox "$tmp/speech.wav" -r 11025 -c 1 -b 8 -e unsigned-integer "$out/$name" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse pad 0 0.08 norm -1
  echo "$out/$name: $(stat -c %s "$out/$name") bytes"
done
