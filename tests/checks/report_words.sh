#!/usr/bin/env bash
# reportc refuses report words that would leave a hole in the parents' page
# (a key missing, unknown or given twice, a control character), refuses a
# default pack without them, and leaves out another pack that has none.
set -euo pipefail
src=$1
bin=$2
reportc=$bin/tools/reportc
[ -x "$reportc" ] || { echo "no $reportc: build the reportc target"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pack NAME [EDIT]: a copy of the English pack's description and words, the
# words passed through the sed EDIT.
pack() {
  mkdir -p "$work/$1"
  cp "$src/data/lang/en/pack.txt" "$work/$1/"
  sed -e "${2:-}" "$src/data/lang/en/report.txt" >"$work/$1/report.txt"
}

refuses() {  # refuses NAME EXPECTED-MESSAGE PACK-ARGUMENT...
  local name=$1 message=$2
  shift 2
  if "$reportc" "$work/$name.cpp" "$@" 2>"$work/$name.err"; then
    echo "$name: accepted"; exit 1
  fi
  grep -q -- "$message" "$work/$name.err" || { echo "$name: said"; cat "$work/$name.err"; exit 1; }
}

pack missing '/^games /d'
refuses missing "games is missing" "en=$work/missing"
pack unknown '$a\gamez "x"'
refuses unknown "KEY one of the report's words" "en=$work/unknown"
pack twice '$a\games "again"'
refuses twice "games is given twice" "en=$work/twice"
pack control 's/^week "Week"/week "We\tek"/'
refuses control "week is not plain UTF-8" "en=$work/control"
mkdir -p "$work/bare"
cp "$src/data/lang/en/pack.txt" "$work/bare/"
refuses bare "the default pack needs one" "xx=$work/bare"

pack good
"$reportc" "$work/good.cpp" "en=$work/good" "xx=$work/bare"
grep -q '{"en",' "$work/good.cpp" || { echo "good: en left out"; exit 1; }
if grep -q '"xx"' "$work/good.cpp"; then echo "bare: a pack without words is in the table"; exit 1; fi
echo "report words: ok"
