// The report's grammar: plural rules as CLDR writes them, and sentences with
// places and plural choices.
#include <gtest/gtest.h>

#include "shell/report_grammar.h"

namespace {

using report_grammar::Number;

// "and" binds tighter than "or", so many holds three separate conditions. 12 fails few, as 12 %
// 100 lies in 12..14, and meets the last part of many; 24 passes few. The samples after @ are no
// part of a condition.
constexpr const char* kRussian =
    "one: v = 0 and i % 10 = 1 and i % 100 != 11 @integer 1, 21, 31; "
    "few: v = 0 and i % 10 = 2..4 and i % 100 != 12..14; "
    "many: v = 0 and i % 10 = 0 or v = 0 and i % 10 = 5..9 or v = 0 and i % 100 = 11..14; "
    "other @decimal 0.0~1.5";
// n is the number's value, and remainders are taken of that: 103 % 100 = 3 gives few, while 100 %
// 100 = 0 meets no condition and falls to other.
constexpr const char* kArabic =
    "zero: n = 0; one: n = 1; two: n = 2; few: n % 100 = 3..10; many: n % 100 = 11..99; other";

// A number is its integer part, the count of decimals shown, and those decimals as an integer: {2,
// 1, 3} is 2.3. Shown zeros count for v but not for n, so 1.0 is "one" in Arabic yet "other" where
// v = 0 is asked.
TEST(ReportGrammar, EachNumberTakesItsLanguagesPluralForm) {
  struct Case {
    const char* rule;
    Number number;
    const char* category;
  } cases[] = {
      {kRussian, {1}, "one"},
      {kRussian, {21}, "one"},
      {kRussian, {11}, "many"},
      {kRussian, {2}, "few"},
      {kRussian, {24}, "few"},
      {kRussian, {12}, "many"},
      {kRussian, {5}, "many"},
      {kRussian, {0}, "many"},
      {kRussian, {111}, "many"},
      {kRussian, {2, 1, 3}, "other"},  // 2,3 секунды
      {kArabic, {0}, "zero"},
      {kArabic, {2}, "two"},
      {kArabic, {103}, "few"},
      {kArabic, {11}, "many"},
      {kArabic, {100}, "other"},
      {kArabic, {1, 1, 0}, "one"},  // n is 1.0's value
      {kArabic, {1, 1, 5}, "other"},
      {"one: i = 1 and v = 0; other", {1}, "one"},
      {"one: i = 1 and v = 0; other", {1, 1, 0}, "other"},
      {"one: t = 5 and w = 1; other", {0, 2, 50}, "one"},  // 0.50: trailing zeros go
      {"", {1}, "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.number.integer));
    std::vector<std::string_view> categories;
    std::string error;
    ASSERT_TRUE(report_grammar::ReadPluralRule(c.rule, categories, error)) << error;
    // PluralForm returns an index in the order ReadPluralRule listed the categories, so both must
    // be given the same rule.
    EXPECT_EQ(categories[report_grammar::PluralForm(c.rule, c.number)], c.category);
  }
}

// A rule must end in a bare other, so that a number meeting no condition still has a form.
TEST(ReportGrammar, ARuleThatCannotBeReadIsRefusedSayingWhy) {
  struct Case {
    const char* rule;
    const char* error;
  } cases[] = {
      {"single: n = 1; other", "single is no plural category"},
      {"one: n = 1; one: n = 21; other", "one is named twice"},
      {"other; one: n = 1", "other comes last"},
      {"other: n = 1", "other comes last"},
      {"one: n = 1", "the rule ends in other"},
      {"one: n == 1; other", "cannot read the condition"},
      {"one: x = 1; other", "cannot read the condition"},
      {"one: n % 0 = 1; other", "cannot read the condition"},
      {"one: n = 3..1; other", "cannot read the condition"},
      {"one: n = 1 and; other", "cannot read the condition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    std::vector<std::string_view> categories;
    std::string error;
    EXPECT_FALSE(report_grammar::ReadPluralRule(c.rule, categories, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(ReportGrammar, ASentenceSplitsIntoTextPlacesAndChoices) {
  std::vector<report_grammar::Piece> pieces;
  std::string error;
  ASSERT_TRUE(report_grammar::SplitSentence("{n:# one|# more} in {when}.", pieces, error));
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].place, "n");
  EXPECT_EQ(pieces[0].forms, (std::vector<std::string_view>{"# one", "# more"}));
  EXPECT_EQ(pieces[1].literal, " in ");
  EXPECT_EQ(pieces[2].place, "when");
  EXPECT_TRUE(pieces[2].forms.empty());
  EXPECT_EQ(pieces[3].literal, ".");
  // In order: a place left open, a closing brace alone, a place within a place, no name, choices
  // without a name, and a blank in a name.
  for (const char* bad : {"a {n", "a } b", "{n {m}}", "{}", "{:x|y}", "{n m}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(report_grammar::SplitSentence(bad, pieces, error));
  }
}

}  // namespace
