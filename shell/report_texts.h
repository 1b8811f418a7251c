// The words of the report for parents, in one language a table. The texts
// are UTF-8 in reading order (the browser lays out right-to-left scripts);
// the report escapes each of them before it goes into the page.
#pragma once

#include <string_view>

struct ReportTexts {
  std::string_view language;   // the page's lang attribute
  std::string_view direction;  // "rtl" or "ltr"
  std::string_view title;
  std::string_view made_on;  // followed by the date
  std::string_view nothing_yet;
  // The summary: "<week_answers> N, <week_right> P%."
  std::string_view week_answers;
  std::string_view week_right;
  std::string_view better;  // more right than the week before
  std::string_view worse;
  std::string_view same;
  std::string_view most_played;   // followed by an activity's name
  std::string_view typical_time;  // followed by seconds
  std::string_view seconds;
  // Per activity.
  std::string_view activity_names[9];
  std::string_view answers_total;  // "answers: N"
  std::string_view right;
  std::string_view wrong;
  std::string_view finds;
  std::string_view games;
  std::string_view chart_caption;  // right and wrong by day, last four weeks
  std::string_view week;
  std::string_view weeks_ago[4];  // this week, a week ago, ...
  std::string_view share_right;
  std::string_view time_to_answer;
  std::string_view time_to_find;
  std::string_view private_note;  // nothing of this leaves the computer
};

// The texts for a language code ("he", "en", ...); Hebrew for any other.
const ReportTexts& ReportTextsFor(std::string_view language);
