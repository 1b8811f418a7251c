/*
 * Reads plural rules and splits sentences with places into pieces, working on string views
 * throughout, so the categories and pieces handed back point into the caller's text and last only
 * as long as it does. A rule is first cut into category and condition parts, and a small
 * recursive-descent reader then takes each condition relation by relation. The same reader serves
 * both for checking a rule, with no number, and for choosing a form, with one. Because both cut
 * the rule in the same way, the index of a chosen part is also its index among the checked
 * categories.
 */
#include "shell/report_grammar.h"

#include <limits>

namespace report_grammar {

namespace {

constexpr std::string_view kCategories[] = {"zero", "one", "two", "few", "many", "other"};

bool Letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The tokens of one condition, read as they are met.
struct Scanner {
  std::string_view text;
  size_t at = 0;

  // A failed Symbol or Word moves at past blanks only, so the caller can try another token at the
  // same place.
  void Blank() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  bool Symbol(std::string_view symbol) {
    Blank();
    if (text.substr(at, symbol.size()) != symbol) return false;
    at += symbol.size();
    return true;
  }
  // A word followed by a letter is refused, so the operand i is not found at the start of "in".
  bool Word(std::string_view word) {
    Blank();
    const size_t end = at + word.size();
    if (text.substr(at, word.size()) != word || (end < text.size() && Letter(text[end])))
      return false;
    at = end;
    return true;
  }
  bool Value(int64_t& value) {
    Blank();
    const size_t start = at;
    value = 0;
    for (; at < text.size() && Digit(text[at]); ++at) {
      // Stops before value * 10 + 9 could pass the largest int64_t; the few values just under that
      // limit are refused too.
      if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
      value = value * 10 + (text[at] - '0');
    }
    return at > start;
  }
  bool End() {
    Blank();
    return at == text.size();
  }
};

// The operand's value for the number; false for n of a number with a
// fraction, which no range of whole numbers holds.
bool Operand(char name, const Number& n, int64_t& value) {
  int64_t t = n.fraction;
  int w = n.fraction_digits;
  // Trailing zeros are dropped for t and w: 1.50 has v = 2 and f = 50, but w = 1 and t = 5.
  while (t != 0 && t % 10 == 0) {
    t /= 10;
    --w;
  }
  if (t == 0) w = 0;
  switch (name) {
    case 'n':
      value = n.integer;
      return n.fraction == 0;
    case 'i':
      value = n.integer;
      return true;
    case 'v':
      value = n.fraction_digits;
      return true;
    case 'f':
      value = n.fraction;
      return true;
    case 't':
      value = t;
      return true;
    case 'w':
      value = w;
      return true;
    default:  // e and c: the report writes no exponents
      value = 0;
      return true;
  }
}

// operand [% value] (= | !=) value[..value][, ...]; met says whether the
// number (when there is one) meets it.
bool Relation(Scanner& s, const Number* n, bool& met) {
  char name = 0;
  for (char operand : std::string_view("nivftwec")) {
    if (s.Word(std::string_view(&operand, 1))) {
      name = operand;
      break;
    }
  }
  if (name == 0) return false;
  int64_t modulo = 0;
  if (s.Symbol("%") && (!s.Value(modulo) || modulo == 0)) return false;
  const bool equals = !s.Symbol("!=");
  if (equals && !s.Symbol("=")) return false;
  int64_t value = 0;
  const bool whole = n != nullptr && Operand(name, *n, value);
  // For `n % 10 = 2..4`, 22 becomes 2 and is in the range. Without a number value stays 0 and
  // whole is false, so only the form is checked.
  if (modulo != 0) value %= modulo;
  bool in = false;
  // Each range is read even after one has matched, since the scanner must stand behind the whole
  // list for the next `and` or `or`.
  do {
    int64_t low = 0, high = 0;
    if (!s.Value(low)) return false;
    high = low;
    if (s.Symbol("..") && (!s.Value(high) || high < low)) return false;
    in = in || (whole && value >= low && value <= high);
  } while (s.Symbol(","));
  // A value that is not whole is in no range, so 1.5 fails `n = 1` and meets `n != 1`.
  met = equals == in;
  return true;
}

// Relations joined by `and`, those by `or`: and binds first, as in CLDR.
bool Condition(Scanner& s, const Number* n, bool& met) {
  met = false;
  do {
    bool all = true;
    do {
      bool one = false;
      // Relation runs before all is looked at: a relation that is already of no account must still
      // be read past.
      if (!Relation(s, n, one)) return false;
      all = all && one;
    } while (s.Word("and"));
    met = met || all;
  } while (s.Word("or"));
  // Text left over after the last relation makes the condition unreadable.
  return s.End();
}

// One `category: condition` of the rule, samples left off.
struct Part {
  std::string_view category, condition;
};

bool ReadPart(std::string_view text, Part& part) {
  text = Trim(text.substr(0, text.find('@')));
  const size_t colon = text.find(':');
  part.category = Trim(text.substr(0, colon));
  // A part without a colon is a category alone; for any but other, the empty condition then fails
  // to read, as Relation finds no operand.
  part.condition = colon == std::string_view::npos ? "" : Trim(text.substr(colon + 1));
  return !part.category.empty();
}

std::vector<Part> Parts(std::string_view rule) {
  std::vector<Part> parts;
  while (!Trim(rule).empty()) {
    const size_t end = rule.find(';');
    Part part;
    if (ReadPart(rule.substr(0, end), part)) parts.push_back(part);
    if (end == std::string_view::npos) break;
    rule.remove_prefix(end + 1);
  }
  return parts;
}

}  // namespace

bool ReadPluralRule(std::string_view rule, std::vector<std::string_view>& categories,
                    std::string& error) {
  categories.clear();
  const std::vector<Part> parts = Parts(rule);
  for (const Part& part : parts) {
    bool known = false;
    for (std::string_view category : kCategories) known = known || part.category == category;
    if (!known) {
      error = std::string(part.category) + " is no plural category (zero one two few many other)";
      return false;
    }
    for (std::string_view seen : categories)
      if (seen == part.category) {
        error = std::string(part.category) + " is named twice";
        return false;
      }
    if (part.category == "other") {
      // Comparing addresses tells whether this is the last part, which works because the loop
      // takes parts by reference.
      if (!part.condition.empty() || &part != &parts.back()) {
        error = "other comes last, with no condition";
        return false;
      }
    } else {
      Scanner s{part.condition};
      bool met = false;
      if (!Condition(s, nullptr, met)) {
        error = std::string(part.category) + ": cannot read the condition \"" +
                std::string(part.condition) + "\"";
        return false;
      }
    }
    categories.push_back(part.category);
  }
  if (categories.empty()) categories.push_back("other");
  if (categories.back() != "other") {
    error = "the rule ends in other";
    return false;
  }
  return true;
}

size_t PluralForm(std::string_view rule, const Number& number) {
  const std::vector<Part> parts = Parts(rule);
  for (size_t k = 0; k < parts.size(); ++k) {
    Scanner s{parts[k].condition};
    bool met = false;
    // With "one: i = 1 and v = 0; other", 1 gives index 0, while 1.0 has v = 1 and falls through
    // to 1.
    if (parts[k].category != "other" && Condition(s, &number, met) && met) return k;
  }
  return parts.empty() ? 0 : parts.size() - 1;
}

bool SplitSentence(std::string_view sentence, std::vector<Piece>& pieces, std::string& error) {
  pieces.clear();
  while (!sentence.empty()) {
    const size_t open = sentence.find('{'), stray = sentence.find('}');
    // find gives npos, the largest size_t, when there is no match: a } with no { left counts as
    // stray, and text with neither brace passes.
    if (stray < open) {
      error = "a } with no { before it";
      return false;
    }
    if (open > 0) pieces.push_back({sentence.substr(0, open), {}, {}});
    if (open == std::string_view::npos) break;
    const size_t close = sentence.find('}', open);
    if (close == std::string_view::npos ||
        sentence.substr(open + 1, close - open).find('{') != std::string_view::npos) {
      error = "a { with no } after it";
      return false;
    }
    std::string_view inside = sentence.substr(open + 1, close - open - 1);
    Piece piece;
    const size_t colon = inside.find(':');
    piece.place = inside.substr(0, colon);
    bool named = !piece.place.empty();
    for (char c : piece.place) named = named && Letter(c);
    if (!named) {
      error = "{" + std::string(inside) + "} has no place's name (letters and _) before its :";
      return false;
    }
    if (colon != std::string_view::npos) {
      std::string_view forms = inside.substr(colon + 1);
      // Empty forms are kept: "a||b" gives three, and a colon with nothing after it gives one
      // empty form. The text behind the last bar is added after the loop.
      for (size_t bar; (bar = forms.find('|')) != std::string_view::npos;
           forms.remove_prefix(bar + 1))
        piece.forms.push_back(forms.substr(0, bar));
      piece.forms.push_back(forms);
    }
    pieces.push_back(piece);
    sentence.remove_prefix(close + 1);
  }
  return true;
}

}  // namespace report_grammar
