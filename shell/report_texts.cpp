/*
 * Picks the report's words for a language code, with a fallback when no table matches.
 */
#include "shell/report_texts.h"

#include "data/texts.h"

const ReportTexts& ReportTextsFor(std::string_view language, std::span<const ReportPack> reports,
                                  bool is_pack) {
  // The first table serves unknown codes, English a pack without report texts of its own; reports
  // must not be empty.
  const ReportPack* fallback = &reports.front();
  for (const ReportPack& pack : reports) {
    if (pack.code == language) return pack.texts;
    if (is_pack && pack.code == "en") fallback = &pack;
  }
  return fallback->texts;
}

const ReportTexts& ReportTextsFor(std::string_view language) {
  bool is_pack = false;
  for (const texts::PackRecord& pack : texts::Packs) is_pack = is_pack || pack.code == language;
  return ReportTextsFor(language, ReportPacks, is_pack);
}
