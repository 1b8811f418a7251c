#!/usr/bin/env bash
# reportc refuses report words that would leave a hole in the parents' page
# (a key missing, unknown or given twice, a control character, a plural rule
# it cannot read, a sentence's place missing, unknown or given the wrong
# forms), refuses a default pack without them, and leaves out another pack
# that has none. A file of the first format, without the grammar, still
# reads.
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

pack missing '/^finds_line /d'
refuses missing "finds_line is missing" "en=$work/missing"
pack unknown '$a\gamez "x"'
refuses unknown "KEY one of the report's words" "en=$work/unknown"
pack twice '$a\week "again"'
refuses twice "week is given twice" "en=$work/twice"
pack control 's/^week "Week"/week "We\tek"/'
refuses control "week is not plain UTF-8" "en=$work/control"
pack rule 's/^plural .*/plural "one: n == 1; other"/'
refuses rule "plural: one: cannot read the condition" "en=$work/rule"
pack forms 's/{answers:# question|# questions}/{answers:# questions}/'
refuses forms "gives 1 forms, the plural rule has 2" "en=$work/forms"
pack place 's/{date}/{day}/'
refuses place "made_on has no place {day}" "en=$work/place"
refuses place "made_on leaves out {date}" "en=$work/place"
pack wordy 's/{activity}/{activity:a|b}/'
refuses wordy "{activity} is no number" "en=$work/wordy"

# The first format: words around the numbers, no grammar.
pack old '/^decimal /d; /^plural /d; /^week_summary /d; /^answers_line /d; /^finds_line /d
s/^made_on .*/made_on "Written on "/; s/^most_played .*/most_played "Played most:"/
s/^typical_time .*/typical_time "Usual time to answer:"/'
cat >>"$work/old/report.txt" <<'OLD'
week_answers "Answered"
week_right "questions; right:"
seconds "seconds"
answers_total "Answers:"
right "right"
wrong "wrong"
finds "Found:"
games "Games:"
OLD
"$reportc" "$work/old.cpp" "en=$work/old"
for sentence in '"Answered {answers} questions; right: {share}."' '"Written on {date}"' \
  '"Usual time to answer: {time} seconds."' '"Answers: {answers} ({right} right, {wrong} wrong)"' \
  '"Found: {finds}. Games: {games}."' '"ltr", ".", "",'; do
  grep -qF "$sentence" "$work/old.cpp" || { echo "old: no $sentence"; exit 1; }
done

mkdir -p "$work/bare"
cp "$src/data/lang/en/pack.txt" "$work/bare/"
refuses bare "the default pack needs one" "xx=$work/bare"

pack good
"$reportc" "$work/good.cpp" "en=$work/good" "xx=$work/bare"
grep -q '{"en",' "$work/good.cpp" || { echo "good: en left out"; exit 1; }
if grep -q '"xx"' "$work/good.cpp"; then echo "bare: a pack without words is in the table"; exit 1; fi
echo "report words: ok"
