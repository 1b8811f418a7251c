// The record of answers and the report on any database image: whatever the
// file holds (views, triggers, recursive queries, another program's tables,
// other stamps, broken pages), reading it ends within its steps and rows, and
// the page made from what was read is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/progress.h"
#include "shell/report.h"
#include "shell/report_texts.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Lower limits than the program's, so that each input stays quick.
  static const bool limited = [] {
    progress::Limits limits;
    limits.read_steps = 200'000;
    limits.report_rows = 2'000;
    progress::SetLimits(limits);
    return true;
  }();
  (void)limited;
  std::vector<progress::Entry> entries;
  std::string error;
  const bool read = progress::ReadImage(std::string_view(reinterpret_cast<const char*>(data), size),
                                        entries, error);
  Check(read || !error.empty());
  Check(entries.size() <= progress::CurrentLimits().report_rows);
  for (const progress::Entry& e : entries) {
    Check(e.at_s >= 0 && e.at_s <= progress::kLatestAt_s);
    Check(e.kind <= progress::Kind::kGame);
  }
  // Now and the rows at the ends of the calendar.
  for (const int64_t now_s : {int64_t{1766232000}, int64_t{0}, progress::kLatestAt_s}) {
    const std::string page = BuildReport(entries, now_s, ReportTextsFor("en"));
    Check(page.size() > 6 && page.compare(page.size() - 8, 8, "</html>\n") == 0);
  }
  return 0;
}
