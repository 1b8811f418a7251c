// The report for parents: one self-contained HTML page (no script, nothing
// fetched) made from the record of answers, with a chart a day per activity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/progress.h"
#include "shell/report_texts.h"

// What the report counts for one activity.
struct ActivityFigures {
  int answers = 0;  // judged answers (activity 9: finds)
  int right = 0;
  int games = 0;  // activity 9's finished games
  // Right and wrong answers for each of the last kReportDays days, oldest
  // first, the last one today.
  std::vector<int> right_by_day, wrong_by_day;
  // For each of the last four weeks (0: the seven days ending today): answers,
  // right answers, and the median time to answer in ms (-1 without answers).
  int week_answers[4] = {}, week_right[4] = {};
  int64_t week_median_ms[4] = {-1, -1, -1, -1};
};

inline constexpr int kReportDays = 28;

// The figures of activity key ('1'..'9') from entries, as of now_s.
ActivityFigures CountActivity(const std::vector<progress::Entry>& entries, char key, int64_t now_s);

// The whole page.
std::string BuildReport(const std::vector<progress::Entry>& entries, int64_t now_s,
                        const ReportTexts& texts);

// A picture of the program drawn small as a PNG file (built in), for a child's
// part of the report; empty for a number that is no picture.
std::string_view ReportPicturePng(int picture);

// Text made safe inside HTML elements and quoted attributes.
std::string EscapeHtml(std::string_view text);

// qez --report [FILE.html]: reads the record at record_file and writes the
// page to out_file ("-": standard output). A record that does not exist is an
// empty report, unless the user named it (named): then a line on stderr and
// no page. The exit code of the run.
int WriteReport(const std::string& record_file, const std::string& out_file,
                std::string_view language, bool named);
