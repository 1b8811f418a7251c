/*
 * Turns the record of a child's answers into one HTML page with its styles, charts and pictures
 * inside it. WriteReport reads the record and sends the page to a file or standard output;
 * BuildReport makes the page as a string and writes nothing. The sections are built from a summary
 * and, for each activity, the figures CountActivity tallies by day and by week. Time is counted in
 * local calendar days back from the `now_s` passed down, so the parts of a page agree on what
 * today is. Pack texts go through EscapeHtml or Fill before they join the markup.
 */
#include "shell/report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "host/outputs.h"
#include "platform/files.h"
#include "platform/program.h"
#include "shell/report_grammar.h"

namespace {

using progress::Entry;
using progress::Kind;

// Day numbers on the local calendar (days since 1970 in the local time zone).
int64_t LocalDay(int64_t at_s) {
  // A time beyond the calendar's years is no day to count from.
  at_s = std::clamp<int64_t>(at_s, -progress::kLatestAt_s, progress::kLatestAt_s);
  const time_t at = static_cast<time_t>(at_s);
  std::tm tm{};
  localtime_r(&at, &tm);
  const int64_t local = at_s + tm.tm_gmtoff;
  // Division rounds toward zero, so times before 1970 need the shift to round down: second -1
  // gives (-1 - 86399) / 86400 = -1, the day before day 0, where plain division would give 0.
  return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

std::string Number(int64_t n) {
  return std::to_string(n);
}

// A value a sentence's place stands for: what the page shows, what a plural
// choice reads, and the markup the page puts around it.
struct Value {
  std::string_view place;
  std::string text;
  report_grammar::Number number;
  std::string_view open = {}, close = {};
};

// A whole number: the two zeros tell the plural choice that there are no decimals, where Seconds
// passes 1 and its tenths digit.
Value Count(std::string_view place, int64_t n) {
  return {place, Number(n), {n, 0, 0}};
}

Value Words(std::string_view place, std::string_view text) {
  return {place, std::string(text), {}};
}

// The share of answers right, as "80%"; "-" without answers.
Value Share(std::string_view place, int part, int whole) {
  // Rounds to the nearest percent in whole numbers, halves up: 2 of 3 is (400 + 3) / 6 = 67, 1 of
  // 8 is (200 + 8) / 16 = 13. The test of `whole` keeps an empty week from dividing by zero.
  const int64_t percent = whole > 0 ? (200LL * part + whole) / (2LL * whole) : 0;
  Value value = Count(place, percent);
  value.text = whole > 0 ? value.text + "%" : "-";
  return value;
}

// Tenths of a second, as "2.4" or "2,4": the pack's decimal mark.
Value Seconds(std::string_view place, int64_t ms, const ReportTexts& texts) {
  // Rounded to the nearest tenth: 2350 ms gives 24 and shows 2.4, 2349 ms gives 23 and shows 2.3.
  // Median's -1 for no times must be caught by the caller, as it would show as 0.0 here.
  const int64_t tenths = (ms + 50) / 100;
  return {place,
          Number(tenths / 10) + std::string(texts.decimal_mark) + Number(tenths % 10),
          {tenths / 10, 1, tenths % 10}};
}

// The sentence with its places filled, as HTML. A place the sentence does
// not have a value for stays empty (reportc lets no such sentence in).
std::string Fill(std::string_view sentence, std::initializer_list<Value> values,
                 const ReportTexts& texts) {
  std::vector<report_grammar::Piece> pieces;
  std::string error;
  // A sentence that cannot be split is shown whole, its places unfilled, rather than losing the
  // text.
  if (!report_grammar::SplitSentence(sentence, pieces, error)) return EscapeHtml(sentence);
  std::string html;
  for (const report_grammar::Piece& piece : pieces) {
    if (piece.place.empty()) {
      html += EscapeHtml(piece.literal);
      continue;
    }
    const Value* value = std::find_if(values.begin(), values.end(),
                                      [&](const Value& v) { return v.place == piece.place; });
    if (value == values.end()) continue;
    std::string shown = value->text;
    if (!piece.forms.empty()) {
      // The plural rule may name a form beyond those the sentence gives; the last one given is
      // then used.
      const size_t form = std::min(report_grammar::PluralForm(texts.plural_rule, value->number),
                                   piece.forms.size() - 1);
      shown.clear();
      // Each # in the chosen form becomes the value's text, so "# answers" with 3 reads "3
      // answers". A form without # shows no number.
      for (char c : piece.forms[form]) shown += c == '#' ? value->text : std::string(1, c);
    }
    // Only the shown text is escaped. `open` and `close` go in as markup, so they must be literals
    // from the code and never text from a pack or the record.
    html += std::string(value->open) + EscapeHtml(shown) + std::string(value->close);
  }
  return html;
}

// Takes a copy because nth_element reorders it. With an even count the upper of the two middle
// values is returned: 1, 2, 3, 4 gives 3. The -1 for no values cannot be mistaken for a time,
// since the times are unsigned.
int64_t Median(std::vector<uint32_t> values) {
  if (values.empty()) return -1;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// "20.12." for a day number: day and month, as a calendar on the wall shows.
std::string DayLabel(int64_t day) {
  const time_t at = static_cast<time_t>(day * 86400);
  std::tm tm{};
  // The day number already counts local days, so it is split up as UTC; localtime_r would apply
  // the zone's offset a second time and could show the neighbouring day.
  gmtime_r(&at, &tm);
  return Number(tm.tm_mday) + "." + Number(tm.tm_mon + 1) + ".";
}

std::string DateText(int64_t now_s) {
  const time_t at = static_cast<time_t>(now_s);
  std::tm tm{};
  localtime_r(&at, &tm);
  return Number(tm.tm_mday) + "." + Number(tm.tm_mon + 1) + "." + Number(tm.tm_year + 1900);
}

// ---- the chart ----

constexpr int kBarWidth = 18, kChartHeight = 120, kChartTop = 10, kAxis = 24;

std::string Bar(int x, int y, int height, const char* colour) {
  // A day without such answers gets no rectangle at all. The drawn width is 4 less than the
  // column's, which leaves a gap between neighbouring days.
  if (height <= 0) return "";
  return "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(kBarWidth - 4) +
         "\" height=\"" + Number(height) + "\" fill=\"" + colour + "\"/>";
}

// Right answers in green at the foot of each day's bar, wrong ones in red on
// top; time runs left to right in every language.
std::string Chart(const ActivityFigures& f, int64_t today, const ReportTexts& texts) {
  // Starts at 1 so that a chart without answers does not divide by zero below.
  int most = 1;
  for (int d = 0; d < kReportDays; ++d)
    most = std::max(
        most, f.right_by_day[static_cast<size_t>(d)] + f.wrong_by_day[static_cast<size_t>(d)]);
  const int width = kReportDays * kBarWidth + 40;
  // SVG's y grows downward, so bars stand on `base` by starting at `base` minus their height.
  const int base = kChartTop + kChartHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" direction=\"ltr\" width=\"" +
                    Number(width) + "\" height=\"" + Number(base + kAxis) + "\" role=\"img\">";
  svg += "<title>" + EscapeHtml(texts.chart_caption) + "</title>";
  svg += "<line x1=\"30\" y1=\"" + Number(base) + "\" x2=\"" + Number(width) + "\" y2=\"" +
         Number(base) + "\" stroke=\"#555\"/>";
  svg += "<text x=\"26\" y=\"" + Number(kChartTop + 8) + "\" text-anchor=\"end\">" + Number(most) +
         "</text>";
  for (int d = 0; d < kReportDays; ++d) {
    const int right = f.right_by_day[static_cast<size_t>(d)];
    const int wrong = f.wrong_by_day[static_cast<size_t>(d)];
    const int x = 32 + d * kBarWidth;
    // The busiest day fills the chart's height. With most = 8, 5 right and 3 wrong give heights 75
    // and 45: green starts at y 55 and red at y 10, which is kChartTop. Both divisions round down,
    // so a stack never rises above the top.
    const int right_h = right * kChartHeight / most, wrong_h = wrong * kChartHeight / most;
    svg += Bar(x, base - right_h, right_h, "#2a9d3a");
    svg += Bar(x, base - right_h - wrong_h, wrong_h, "#d03b3b");
    // The first column and then columns 6, 13, 20 and so on are labelled, as a date under every
    // narrow bar would overlap. The last column is today, so column d is the day kReportDays - 1 -
    // d days ago.
    if (d % 7 == 6 || d == 0)
      svg += "<text x=\"" + Number(x + kBarWidth / 2 - 2) + "\" y=\"" + Number(base + 16) +
             "\" text-anchor=\"middle\">" + EscapeHtml(DayLabel(today - kReportDays + 1 + d)) +
             "</text>";
  }
  return svg + "</svg>";
}

// The level of each day's last answer, over the same days as the chart of
// answers: a dot a day that was played, on three lines, 1 at the foot.
std::string LevelChart(const std::vector<Entry>& entries, char key, int64_t today,
                       const ReportTexts& texts) {
  // 0 marks a day without an answer and draws no dot.
  std::vector<int> level_by_day(kReportDays, 0);
  for (const Entry& e : entries) {
    const int64_t ago = today - LocalDay(e.at_s);
    if (e.activity != key || e.kind != Kind::kAnswer || ago < 0 || ago >= kReportDays) continue;
    // A later entry overwrites an earlier one of the same day, so the day's last answer wins only
    // as long as the entries come oldest first.
    level_by_day[static_cast<size_t>(kReportDays - 1 - ago)] = e.level;
  }
  constexpr int kStep = 18, kTop = 8;
  const int width = kReportDays * kBarWidth + 40;
  // The highest level is at the top: with levels 1 to 3, level 3 lies at y 8 and level 1 at 8 + 2
  // * 18 = 44.
  const auto y_of = [](int level) { return kTop + (progress::kLastLevel - level) * kStep; };
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" direction=\"ltr\" width=\"" +
                    Number(width) + "\" height=\"" + Number(y_of(progress::kFirstLevel) + 10) +
                    "\" role=\"img\" class=\"levels\"><title>" + EscapeHtml(texts.level_caption) +
                    "</title>";
  for (int level = progress::kFirstLevel; level <= progress::kLastLevel; ++level)
    svg += "<line x1=\"30\" y1=\"" + Number(y_of(level)) + "\" x2=\"" + Number(width) + "\" y2=\"" +
           Number(y_of(level)) + "\" stroke=\"#ddd\"/><text x=\"26\" y=\"" +
           Number(y_of(level) + 4) + "\" text-anchor=\"end\">" + Number(level) + "</text>";
  for (int d = 0; d < kReportDays; ++d) {
    const int level = level_by_day[static_cast<size_t>(d)];
    if (level == 0) continue;
    // The dot sits over the middle of that day's bar in Chart: for day 0 both are at x 39, the bar
    // running from 32 to 46. A change to the column layout there must be made here too.
    svg += "<circle cx=\"" + Number(32 + d * kBarWidth + kBarWidth / 2 - 2) + "\" cy=\"" +
           Number(y_of(level)) + "\" r=\"4\" fill=\"#3b6fd0\" data-day=\"" + Number(d) +
           "\" data-level=\"" + Number(level) + "\"/>";
  }
  return "<p class=\"note\">" + EscapeHtml(texts.level_caption) + "</p>" + svg + "</svg>";
}

// ---- the page's parts ----

constexpr const char* kStyle =
    "body{font-family:sans-serif;max-width:44em;margin:1em auto;padding:0 1em;color:#222}"
    "h1{font-size:1.5em}h2{font-size:1.2em;margin-top:1.6em}"
    ".summary{background:#f3f0e0;padding:.6em 1em;border-radius:.4em}"
    "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.2em .6em}"
    "svg text{font-size:11px;fill:#333}.right{color:#2a9d3a}.wrong{color:#d03b3b}"
    ".note{color:#666;font-size:.9em}img.child{vertical-align:middle}";

std::string Summary(const std::vector<Entry>& entries, int64_t now_s, const ReportTexts& texts) {
  // Index 0 is today and the six days before it, index 1 the seven days before those. `per_key` is
  // indexed by the activity's digit, so its place 0 stays unused.
  int answers[2] = {}, right[2] = {}, per_key[10] = {};
  std::vector<uint32_t> times;
  const int64_t today = LocalDay(now_s);
  for (const Entry& e : entries) {
    if (e.kind == Kind::kGame) continue;
    const int64_t ago = today - LocalDay(e.at_s);
    if (ago < 0 || ago >= 14) continue;
    const int64_t week = ago / 7;
    ++answers[week];
    right[week] += e.right;
    // Only the current week decides the favourite activity and the typical time. Entries of a kind
    // other than kAnswer count toward the share but not toward the time.
    if (week == 0) {
      if (e.activity >= '1' && e.activity <= '9') ++per_key[e.activity - '0'];
      if (e.kind == Kind::kAnswer) times.push_back(e.took_ms);
    }
  }
  std::string html = "<div class=\"summary\"><p>";
  // Returns even when the week before had answers, so the comparison below never has an empty
  // current week.
  if (answers[0] == 0) return html + EscapeHtml(texts.nothing_yet) + "</p></div>";
  Value share = Share("share", right[0], answers[0]);
  // The bdi element isolates the percentage, so that its sign keeps its place inside right-to-left
  // text.
  share.open = "<bdi>";
  share.close = "</bdi>";
  html += Fill(texts.week_summary, {Count("answers", answers[0]), share}, texts);
  if (answers[1] > 0) {
    // Compares the two shares by cross-multiplying, without rounding: 3 of 4 against 5 of 8 is
    // 2400 against 2000, so better. Two weeks that show the same rounded percentage can therefore
    // still differ here.
    const int64_t now_share = 100LL * right[0] * answers[1],
                  then_share = 100LL * right[1] * answers[0];
    html += " " + EscapeHtml(now_share > then_share   ? texts.better
                             : now_share < then_share ? texts.worse
                                                      : texts.same);
  }
  // On a tie the first maximum is taken, so the activity with the lower digit is named. The result
  // is the digit itself, while `activity_names` starts at 0, hence the - 1 below.
  const int most = static_cast<int>(std::max_element(per_key + 1, per_key + 10) - per_key);
  html += "</p><p>" +
          Fill(texts.most_played, {Words("activity", texts.activity_names[most - 1])}, texts);
  if (!times.empty())
    html += " " + Fill(texts.typical_time, {Seconds("time", Median(times), texts)}, texts);
  return html + "</p></div>";
}

// Row 0 is the current week. The raw counts go into data attributes beside the rounded share, and
// a week without a median shows a dash.
std::string WeekTable(const ActivityFigures& f, bool finds, const ReportTexts& texts) {
  std::string html = "<table><tr><th>" + EscapeHtml(texts.week) + "</th><th>" +
                     EscapeHtml(texts.share_right) + "</th><th>" +
                     EscapeHtml(finds ? texts.time_to_find : texts.time_to_answer) + "</th></tr>";
  for (int w = 0; w < 4; ++w) {
    html += "<tr><td>" + EscapeHtml(texts.weeks_ago[w]) + "</td><td data-week-right=\"" +
            Number(f.week_right[w]) + "\" data-week-answers=\"" + Number(f.week_answers[w]) +
            "\">" + Share("", f.week_right[w], f.week_answers[w]).text + "</td><td>" +
            (f.week_median_ms[w] < 0 ? std::string("-")
                                     : Seconds("", f.week_median_ms[w], texts).text) +
            "</td></tr>";
  }
  return html + "</table>";
}

// One activity's part; `id` names the part of the page it stands in (one
// child's, or empty), and one child's shows the levels over time too.
std::string ActivitySection(const std::vector<Entry>& entries, char key, int64_t now_s,
                            const ReportTexts& texts, const std::string& id, bool levels) {
  const ActivityFigures f = CountActivity(entries, key, now_s);
  // An activity with games but no answers still gets its section; one with neither leaves nothing
  // on the page.
  if (f.answers == 0 && f.games == 0) return "";
  const bool finds = key == '9';
  std::string html = "<section id=\"" + id + "activity-" + std::string(1, key) +
                     "\" data-answers=\"" + Number(f.answers) + "\" data-right=\"" +
                     Number(f.right) + "\" data-games=\"" + Number(f.games) + "\"><h2>" +
                     std::string(1, key) + ". " + EscapeHtml(texts.activity_names[key - '1']) +
                     "</h2><p>";
  if (finds) {
    html += Fill(texts.finds_line, {Count("finds", f.answers), Count("games", f.games)}, texts);
  } else {
    // Wrong answers are derived from the total, so the two coloured numbers always add up to it.
    Value right = Count("right", f.right), wrong = Count("wrong", f.answers - f.right);
    right.open = "<span class=\"right\">";
    wrong.open = "<span class=\"wrong\">";
    right.close = wrong.close = "</span>";
    html += Fill(texts.answers_line, {Count("answers", f.answers), right, wrong}, texts);
  }
  html += "</p>" + Chart(f, LocalDay(now_s), texts) + WeekTable(f, finds, texts);
  if (levels && !finds) html += LevelChart(entries, key, LocalDay(now_s), texts);
  return html + "</section>";
}

// The activities' parts of the answers given.
std::string ActivitySections(const std::vector<Entry>& entries, int64_t now_s,
                             const ReportTexts& texts, const std::string& id, bool levels) {
  std::string html;
  // The sections follow the digits, not the order of play, and the entries are gone through anew
  // for each digit.
  for (char key = '1'; key <= '9'; ++key)
    html += ActivitySection(entries, key, now_s, texts, id, levels);
  return html;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Goes through uint8_t because char may be signed: a byte of 0x80 or more would otherwise widen
  // to a negative number and set the bits of its neighbours in the group.
  const auto at = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // Three bytes make four digits of six bits. Bytes past the end count as 0 and their digits
    // become =: the single byte "M" (77) gives 19, 16 and two fillers, "TQ==".
    const uint32_t group =
        at(i) << 16 | (left > 1 ? at(i + 1) << 8 : 0) | (left > 2 ? at(i + 2) : 0);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

// A child's picture, carried in the page itself: nothing is fetched.
std::string ChildPicture(int child) {
  return "<img class=\"child\" width=\"48\" height=\"48\" alt=\"" + Number(child) +
         "\" src=\"data:image/png;base64," + Base64(ReportPicturePng(child)) + "\">";
}

// The children whose answers the record holds, in the order they first played.
std::vector<int> ChildrenIn(const std::vector<Entry>& entries) {
  std::vector<int> children;
  for (const Entry& e : entries)
    if (e.child != progress::kNoChild &&
        std::find(children.begin(), children.end(), e.child) == children.end())
      children.push_back(e.child);
  return children;
}

// Each child on their own after all of them together: their picture, their
// summary and activities with the levels they were asked at.
std::string ChildrenParts(const std::vector<Entry>& entries, int64_t now_s,
                          const ReportTexts& texts) {
  const std::vector<int> children = ChildrenIn(entries);
  std::string html = "<section id=\"together\"><h2>" + EscapeHtml(texts.together) + "</h2>" +
                     Summary(entries, now_s, texts) +
                     ActivitySections(entries, now_s, texts, "", false) + "</section>";
  for (int child : children) {
    std::vector<Entry> own;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(own),
                 [child](const Entry& e) { return e.child == child; });
    // The prefix keeps ids unique on the page: child 2's activity 3 is "child-2-activity-3",
    // beside the joint part's "activity-3".
    const std::string id = "child-" + Number(child);
    html += "<section id=\"" + id + "\" data-child=\"" + Number(child) + "\" data-answers=\"" +
            Number(static_cast<int64_t>(own.size())) + "\"><h2>" + ChildPicture(child) + " " +
            EscapeHtml(texts.child) + "</h2>" + Summary(own, now_s, texts) +
            ActivitySections(own, now_s, texts, id + "-", true) + "</section>";
  }
  return html;
}

}  // namespace

// The totals take in entries of every age, while the day and week figures see only recent ones.
// Games are counted apart and never as answers.
ActivityFigures CountActivity(const std::vector<Entry>& entries, char key, int64_t now_s) {
  ActivityFigures f;
  f.right_by_day.assign(kReportDays, 0);
  f.wrong_by_day.assign(kReportDays, 0);
  std::vector<uint32_t> week_times[4];
  const int64_t today = LocalDay(now_s);
  for (const Entry& e : entries) {
    if (e.activity != key) continue;
    if (e.kind == Kind::kGame) {
      ++f.games;
      continue;
    }
    ++f.answers;
    f.right += e.right;
    const int64_t ago = today - LocalDay(e.at_s);
    if (ago < 0) continue;  // a clock set back: counted, but on no day
    if (ago < kReportDays) {
      auto& day = e.right ? f.right_by_day : f.wrong_by_day;
      // Today is the last place and the oldest day place 0, the order Chart draws them in.
      ++day[static_cast<size_t>(kReportDays - 1 - ago)];
    }
    // Weeks are blocks of seven days back from today, not calendar weeks: 0 to 6 days ago is week
    // 0, 10 days ago is week 1. Times of wrong answers are included in the median.
    if (ago < 28) {
      const auto w = static_cast<size_t>(ago / 7);
      ++f.week_answers[w];
      f.week_right[w] += e.right;
      week_times[w].push_back(e.took_ms);
    }
  }
  for (int w = 0; w < 4; ++w) f.week_median_ms[w] = Median(week_times[w]);
  return f;
}

std::string BuildReport(const std::vector<Entry>& entries, int64_t now_s,
                        const ReportTexts& texts) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"" + EscapeHtml(texts.language) + "\" dir=\"" +
                     EscapeHtml(texts.direction) +
                     "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                     "content=\"width=device-width\"><title>" +
                     EscapeHtml(texts.title) + "</title><style>" + kStyle +
                     "</style></head><body><h1>" + EscapeHtml(texts.title) + "</h1>";
  html +=
      "<p class=\"note\">" + Fill(texts.made_on, {Words("date", DateText(now_s))}, texts) + "</p>";
  // A record that names no child gets one summary and one set of sections, with the levels; as
  // soon as one entry names a child, the page is split into parts.
  if (ChildrenIn(entries).empty())
    html += Summary(entries, now_s, texts) + ActivitySections(entries, now_s, texts, "", true);
  else
    html += ChildrenParts(entries, now_s, texts);
  html += "<p class=\"note\">" + EscapeHtml(texts.private_note) + "</p></body></html>\n";
  return html;
}

// Fit for text and for quoted attribute values. The input is read once, so the & of an entity just
// written is not escaped again, but calling it on escaped text would turn &amp; into &amp;amp;.
// Other bytes, UTF-8 included, pass unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

int WriteReport(const std::string& record_file, const std::string& out_file,
                std::string_view language, bool named) {
  std::vector<Entry> entries;
  std::string error;
  bool missing = false;
  // A file that does not exist is reported through `missing`, apart from a failed read. Unless the
  // record was named by hand, the page is then still made, and says that nothing was played yet.
  if (!progress::ReadAll(record_file, entries, error, &missing)) {
    program::Complain("cannot read the record %s: %s", record_file.c_str(), error.c_str());
    return 1;
  }
  // A name given by hand that leads nowhere is a slip, not a child who has
  // not played yet.
  if (missing && named) {
    program::Complain(
        "there is no record %s (--progress or the progress line of qez.conf "
        "names it)",
        record_file.c_str());
    return 1;
  }
  const std::string html =
      BuildReport(entries, static_cast<int64_t>(std::time(nullptr)), ReportTextsFor(language));
  if (out_file == "-") {
    const bool ok =
        std::fwrite(html.data(), 1, html.size(), stdout) == html.size() && std::fflush(stdout) == 0;
    if (!ok) program::Complain("cannot write the report on standard output");
    return ok ? 0 : 1;
  }
  // The record it was read from is never the page it is written to.
  files::KeepFromOutputs(files::Kept::Record, record_file);
  // The record must be registered as kept before this call, so that an output path naming the
  // record can be refused.
  if (int16_t result = files::WriteOutput(out_file, html); result != 0) {
    program::Complain("cannot write the report %s: %s", out_file.c_str(),
                      files::ResultText(result));
    return 1;
  }
  // Printed only when the page went to a file; on standard output the line would end up inside the
  // page.
  std::printf("qez: the report is in %s\n", program::Printable(out_file).c_str());
  return 0;
}
