// The grammar of the report's sentences, as each pack's report.txt gives it:
// a plural rule in the form CLDR writes them, and sentences with places
// (`{answers}`) and plural choices (`{answers:# question|# questions}`), so
// that a language with other plural forms or another word order needs data,
// not code. Pure logic: reportc checks each pack with it at build time, the
// report fills the sentences with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report_grammar {

// A number as the report writes it, in the operands a plural rule reads:
// the integer digits (i), the count of digits after the decimal mark (v)
// and those digits as a number (f). 2.3 is {2, 1, 3}; 7 is {7}.
struct Number {
  int64_t integer = 0;
  int fraction_digits = 0;
  int64_t fraction = 0;
};

// The categories a plural rule names, in its order: "one: i = 1 and v = 0;
// other". Each of zero, one, two, few, many, other at most once, other last
// and always there, with no condition; a condition is CLDR's (relations of
// n i v f t w with % and ranges, joined by `and`, then `or`); `@integer` and
// `@decimal` samples are let be. An empty rule is "other" alone. False, and
// the fault in error, on anything else.
bool ReadPluralRule(std::string_view rule, std::vector<std::string_view>& categories,
                    std::string& error);

// The index, among the rule's categories, of the first whose condition the
// number meets (other's, the last, if none). The rule is one ReadPluralRule
// accepted.
size_t PluralForm(std::string_view rule, const Number& number);

// A sentence is literal text and places: `{name}` stands for a value, and
// `{name:form|form|...}` for the form, one a plural category, that the value
// of name (a number) chooses; `#` in a form stands for the number.
struct Piece {
  std::string_view literal;  // when place is empty
  std::string_view place;
  std::vector<std::string_view> forms;  // a plural choice's
};

// The pieces of a sentence; false, and the fault in error, on an unclosed or
// stray brace or a place without a name.
bool SplitSentence(std::string_view sentence, std::vector<Piece>& pieces, std::string& error);

}  // namespace report_grammar
