// The record of answers and the report made from it: what is written is read
// back, a file that cannot be a record is left alone, the report counts days
// and weeks on the local calendar and escapes what goes into the page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/folders.h"
#include "host/progress.h"
#include "shell/report.h"

namespace {

namespace fs = std::filesystem;
using progress::Entry;
using progress::Kind;

std::string TempDir() {
  std::string dir = fs::temp_directory_path() / "qez-progress-XXXXXX";
  return ::mkdtemp(dir.data()) ? dir : "";
}

TEST(Progress, AnswersAreReadBackInOrderAndClearingLeavesNone) {
  const std::string file = TempDir() + "/deep/er/progress.sqlite";  // folders made
  progress::Start(file);
  progress::Record('3', Kind::kAnswer, true, 1200);
  progress::Record('3', Kind::kAnswer, false, 800);
  progress::Record('9', Kind::kFind, true, 4000);
  progress::Record('9', Kind::kGame, true, 9000);
  std::vector<Entry> got;
  std::string error;
  ASSERT_TRUE(progress::ReadAll(file, got, error)) << error;
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].activity, '3');
  EXPECT_TRUE(got[0].right);
  EXPECT_FALSE(got[1].right);
  EXPECT_EQ(got[1].took_ms, 800u);
  EXPECT_EQ(got[3].kind, Kind::kGame);
  EXPECT_NEAR(static_cast<double>(got[2].at_s), static_cast<double>(std::time(nullptr)), 5);

  ASSERT_TRUE(progress::Clear(file, error)) << error;
  progress::Record('1', Kind::kAnswer, true, 10);  // recording goes on after clearing
  ASSERT_TRUE(progress::ReadAll(file, got, error)) << error;
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].activity, '1');
  progress::Stop();
}

TEST(Progress, AFileThatIsNoRecordIsNeitherReadNorOverwritten) {
  const std::string dir = TempDir();
  const std::string file = dir + "/progress.sqlite";
  { std::ofstream(file) << "a parent's letter, not a database\n"; }
  testing::internal::CaptureStderr();
  progress::Start(file);
  progress::Record('1', Kind::kAnswer, true, 10);
  progress::Record('1', Kind::kAnswer, true, 10);
  progress::Stop();
  const std::string err = testing::internal::GetCapturedStderr();
  // One line for the whole run, however many answers are lost.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("not being recorded"), std::string::npos) << err;
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "a parent's letter, not a database");
  std::vector<Entry> got;
  std::string error;
  EXPECT_FALSE(progress::ReadAll(file, got, error));
  EXPECT_FALSE(error.empty());
  // A missing record is an empty one.
  EXPECT_TRUE(progress::ReadAll(dir + "/none.sqlite", got, error));
  EXPECT_TRUE(got.empty());
}

TEST(Progress, AFileLeftByAKillBeforeItsTableIsAnEmptyRecord) {
  // The program makes the file before it commits the table; a kill between
  // leaves an empty file, which a reader, a clearing and the next run accept.
  const std::string file = TempDir() + "/progress.sqlite";
  { std::ofstream{file}; }
  std::vector<Entry> got = {Entry{}};
  std::string error;
  EXPECT_TRUE(progress::ReadAll(file, got, error)) << error;
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(progress::Clear(file, error)) << error;
  testing::internal::CaptureStderr();
  progress::Start(file);
  progress::Record('2', Kind::kAnswer, false, 300);
  progress::Stop();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(progress::ReadAll(file, got, error)) << error;
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].activity, '2');
}

// The version in a database's header (user_version).
uint32_t UserVersion(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[64] = {};
  in.read(header, sizeof header);
  uint32_t version = 0;
  for (int i = 60; i < 64; ++i) version = version << 8 | static_cast<unsigned char>(header[i]);
  return version;
}

TEST(Progress, EachChildsAnswersStayApartAndAnOlderRecordIsOneChildAtLevelTwo) {
  // A record of the first version, as families have it: its answers were one
  // child's at the one level; the first answer of this version upgrades it.
  const std::string file = TempDir() + "/progress.sqlite";
  fs::copy_file(std::string(QEZ_SOURCE_DIR) + "/fuzz/corpus/fuzz_record/stamped.sqlite", file);
  std::vector<Entry> got;
  std::string error;
  ASSERT_TRUE(progress::ReadAll(file, got, error)) << error;
  ASSERT_EQ(got.size(), 3u);
  for (const Entry& e : got) EXPECT_EQ(std::pair(e.child, e.level), std::pair(0, 2));
  EXPECT_EQ(UserVersion(file), 1u);  // read, not changed

  progress::Start(file);
  progress::Record('4', Kind::kAnswer, true, 700, 12, 3);
  progress::Record('4', Kind::kAnswer, false, 900, 31, 1);
  progress::Record('9', Kind::kFind, true, 400, 31, 2);
  progress::Stop();
  EXPECT_EQ(UserVersion(file), 2u);
  std::vector<progress::Answer> answers;
  ASSERT_TRUE(progress::ReadAnswers(file, answers, error)) << error;
  ASSERT_EQ(answers.size(), 3u);  // the old answer and the two new; finds and games left out
  EXPECT_EQ(answers[0].child, 0);
  EXPECT_EQ(answers[1].child, 12);
  EXPECT_EQ(answers[1].level, 3);
  EXPECT_TRUE(answers[1].right);
  EXPECT_EQ(answers[2].child, 31);
  EXPECT_EQ(answers[2].level, 1);
  EXPECT_EQ(answers[2].activity, '4');
  // A record made now has exactly what an upgraded one has.
  const std::string fresh = TempDir() + "/progress.sqlite";
  progress::Start(fresh);
  progress::Record('1', Kind::kAnswer, true, 10, 7, 2);
  progress::Stop();
  ASSERT_TRUE(progress::ReadAll(fresh, got, error)) << error;
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].child, 7);
}

TEST(ProgressPlace, EachRunRecordsWhereItsOptionsSay) {
  ::setenv("XDG_DATA_HOME", "/home/kid/.data", 1);
  struct Case {
    folders::ProgressPlace place;
    std::string want;
  } cases[] = {
      {{false, false, "", "", "set.dat"}, "progress.sqlite"},
      {{false, false, "", "", "/etc/qez/set.dat"}, "/etc/qez/progress.sqlite"},
      {{false, true, "", "", "/home/kid/.config/qez/set.dat"},
       "/home/kid/.data/qez/progress.sqlite"},
      {{false, true, "", "no", "set.dat"}, ""},
      {{false, true, "", "/tmp/p.sqlite", "set.dat"}, "/tmp/p.sqlite"},
      {{false, true, "none", "yes", "set.dat"}, ""},
      {{false, true, "no", "yes", "set.dat"}, ""},
      {{false, false, "mine.sqlite", "no", "set.dat"}, "mine.sqlite"},
      {{true, true, "", "yes", "set.dat"}, ""},  // headless: only an option names it
      {{true, false, "run.sqlite", "", "set.dat"}, "run.sqlite"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(folders::ProgressFileFor(c.place), c.want)
        << c.place.headless << c.place.desktop << " " << c.place.option << " " << c.place.choice;
  EXPECT_EQ(folders::VoicesDirFor(true, "", "/x"), "");
  EXPECT_EQ(folders::VoicesDirFor(true, "v", "/x"), "v");
  EXPECT_EQ(folders::VoicesDirFor(false, "", ""), "/home/kid/.data/qez/voices");
  EXPECT_EQ(folders::DataHomeDir("relative", "/home/kid"), "/home/kid/.local/share/qez");
  ::unsetenv("XDG_DATA_HOME");
}

// ---- the report ----

class Report : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  // Noon of the day `ago` days before now_.
  int64_t DaysAgo(int ago) const { return now_ - ago * 86400; }
  const int64_t now_ = 1766232000;  // 20 December 2025, 12:00 UTC
};

TEST_F(Report, AnswersFallOnTheirDayAndWeek) {
  std::vector<Entry> e = {
      {DaysAgo(0), '2', Kind::kAnswer, true, 1000},
      {DaysAgo(0), '2', Kind::kAnswer, false, 3000},
      {DaysAgo(0) - 13 * 3600 + 1, '2', Kind::kAnswer, true, 2000},  // 23:00 the day before
      {DaysAgo(8), '2', Kind::kAnswer, true, 5000},
      {DaysAgo(40), '2', Kind::kAnswer, false, 9000},  // counted, but on no chart day
      {DaysAgo(0), '9', Kind::kFind, true, 7000},
      {DaysAgo(0), '9', Kind::kGame, true, 20000},
  };
  const ActivityFigures two = CountActivity(e, '2', now_);
  EXPECT_EQ(two.answers, 5);
  EXPECT_EQ(two.right, 3);
  EXPECT_EQ(two.right_by_day[kReportDays - 1], 1);
  EXPECT_EQ(two.wrong_by_day[kReportDays - 1], 1);
  EXPECT_EQ(two.right_by_day[kReportDays - 2], 1);
  EXPECT_EQ(two.right_by_day[kReportDays - 9], 1);
  EXPECT_EQ(two.week_answers[0], 3);
  EXPECT_EQ(two.week_right[0], 2);
  EXPECT_EQ(two.week_median_ms[0], 2000);
  EXPECT_EQ(two.week_answers[1], 1);
  EXPECT_EQ(two.week_median_ms[2], -1);
  const ActivityFigures nine = CountActivity(e, '9', now_);
  EXPECT_EQ(nine.answers, 1);
  EXPECT_EQ(nine.games, 1);

  const std::string page = BuildReport(e, now_, ReportTextsFor("he"));
  EXPECT_NE(page.find("<html lang=\"he\" dir=\"rtl\">"), std::string::npos);
  EXPECT_NE(page.find("id=\"activity-2\" data-answers=\"5\" data-right=\"3\""), std::string::npos);
  EXPECT_NE(page.find("id=\"activity-9\" data-answers=\"1\" data-right=\"1\" data-games=\"1\""),
            std::string::npos);
  EXPECT_EQ(page.find("id=\"activity-1\""), std::string::npos);  // never played: left out
  EXPECT_NE(page.find("<svg"), std::string::npos);
  // Nothing to fetch and nothing to run: a picture is carried in the page.
  for (const std::string& p : {page, BuildReport({{DaysAgo(0), '2', Kind::kAnswer, true, 10, 5, 2}},
                                                 now_, ReportTextsFor("he"))}) {
    for (const char* banned : {"<script", "href=", "@import", "url("})
      EXPECT_EQ(p.find(banned), std::string::npos) << banned;
    for (size_t at = p.find("src="); at != std::string::npos; at = p.find("src=", at + 1))
      EXPECT_EQ(p.compare(at, 27, "src=\"data:image/png;base64,"), 0);
  }
}

// With children set, each child has a part of their own after all of them
// together: their picture in the page, their answers, their levels by day.
TEST_F(Report, EachChildIsShownApartWithTheirPictureAndLevels) {
  std::vector<Entry> e = {
      {DaysAgo(2), '4', Kind::kAnswer, true, 1000, 12, 2},
      {DaysAgo(1), '4', Kind::kAnswer, true, 1000, 12, 3},
      {DaysAgo(1), '4', Kind::kAnswer, false, 3000, 31, 1},
      {DaysAgo(0), '9', Kind::kFind, true, 7000, 31, 2},
      {DaysAgo(9), '4', Kind::kAnswer, true, 2000, 0, 2},  // before children were set
  };
  const std::string page = BuildReport(e, now_, ReportTextsFor("en"));
  // A part of the page: from its heading to the next child's.
  const auto part = [&](const std::string& id) {
    const size_t from = page.find("<section id=\"" + id + "\"");
    if (from == std::string::npos) return std::string();
    const size_t to = page.find(" data-child=", from + 30);
    return page.substr(from, to == std::string::npos ? std::string::npos : to - from);
  };
  EXPECT_NE(part("together").find("id=\"activity-4\" data-answers=\"4\" data-right=\"3\""),
            std::string::npos);
  EXPECT_EQ(part("together").find("class=\"levels\""), std::string::npos);
  const std::string twelve = part("child-12"), thirty_one = part("child-31");
  EXPECT_NE(twelve.find("id=\"child-12-activity-4\" data-answers=\"2\" data-right=\"2\""),
            std::string::npos);
  EXPECT_EQ(twelve.find("child-12-activity-9"), std::string::npos);
  // Day by day: level 2, then 3.
  EXPECT_NE(twelve.find("data-day=\"25\" data-level=\"2\""), std::string::npos) << twelve;
  EXPECT_NE(twelve.find("data-day=\"26\" data-level=\"3\""), std::string::npos);
  EXPECT_NE(thirty_one.find("id=\"child-31-activity-4\" data-answers=\"1\" data-right=\"0\""),
            std::string::npos);
  EXPECT_NE(thirty_one.find("id=\"child-31-activity-9\""), std::string::npos);
  EXPECT_NE(thirty_one.find("data-level=\"1\""), std::string::npos);
  // The picture is a PNG inside the page.
  EXPECT_NE(twelve.find("<img class=\"child\" width=\"48\" height=\"48\" alt=\"12\" "
                        "src=\"data:image/png;base64,iVBORw0KGgo"),
            std::string::npos);
  EXPECT_EQ(page.find("id=\"child-0\""), std::string::npos);
  // No children: one part, with the levels.
  const std::string one = BuildReport({e[4]}, now_, ReportTextsFor("en"));
  EXPECT_EQ(one.find("id=\"together\""), std::string::npos);
  EXPECT_NE(one.find("class=\"levels\""), std::string::npos);
}

TEST_F(Report, AnEmptyRecordSaysSoInPlainWords) {
  const std::string page = BuildReport({}, now_, ReportTextsFor("he"));
  EXPECT_NE(page.find(std::string(ReportTextsFor("he").nothing_yet)), std::string::npos);
  EXPECT_EQ(page.find("<section"), std::string::npos);
}

// Russian writes "2,3 секунды" and takes its noun's form by the count.
TEST_F(Report, APacksSentencesTakeItsDecimalMarkAndPluralForms) {
  struct Case {
    int answers;
    const char* summary;
    const char* section;
  } cases[] = {
      {1, "ответили на 1 вопрос;", "1 ответ ("},
      {3, "ответили на 3 вопроса;", "3 ответа ("},
      {5, "ответили на 5 вопросов;", "5 ответов ("},
      {21, "ответили на 21 вопрос;", "21 ответ ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    std::vector<Entry> e;
    for (int k = 0; k < c.answers; ++k) e.push_back({DaysAgo(0), '4', Kind::kAnswer, true, 2300});
    const std::string page = BuildReport(e, now_, ReportTextsFor("ru"));
    EXPECT_NE(page.find(c.summary), std::string::npos);
    EXPECT_NE(page.find(c.section), std::string::npos);
    EXPECT_NE(page.find("Обычное время ответа: 2,3 секунды."), std::string::npos);
    EXPECT_NE(page.find("<td>2,3</td>"), std::string::npos);  // the week's median
  }
}

// The places stand where a language puts them, and a form may leave the
// number out.
TEST_F(Report, ASentencePutsItsPlacesInItsOwnOrder) {
  ReportTexts texts = ReportTextsFor("en");
  texts.plural_rule = "one: n = 1; other";
  texts.week_summary = "{share} right of {answers:one question|# questions}";
  texts.most_played = "«{activity}» most";
  const std::vector<Entry> one = {{DaysAgo(0), '7', Kind::kAnswer, true, 1000}};
  const std::string page = BuildReport(one, now_, texts);
  EXPECT_NE(page.find("<bdi>100%</bdi> right of one question"), std::string::npos);
  EXPECT_NE(page.find("«" + std::string(texts.activity_names[6]) + "» most"), std::string::npos);
}

TEST(ReportTexts, APackWithoutWordsFallsBack) {
  ReportPack packs[2] = {};
  packs[0].code = "he";
  packs[0].texts.title = "default";
  packs[1].code = "en";
  packs[1].texts.title = "english";
  const std::span<const ReportPack> reports{packs};
  EXPECT_EQ(ReportTextsFor("en", reports, true).title, "english");
  EXPECT_EQ(ReportTextsFor("fr", reports, true).title, "english");   // a pack without words
  EXPECT_EQ(ReportTextsFor("xx", reports, false).title, "default");  // no such pack
  EXPECT_EQ(ReportTextsFor("fr", reports.first(1), true).title, "default");
  // Every pack built in has report words in its own language.
  for (const ReportPack& pack : ReportPacks)
    EXPECT_EQ(ReportTextsFor(pack.code).language, pack.code);
}

TEST(EscapeHtml, MarkupCannotBeSmuggledIn) {
  EXPECT_EQ(EscapeHtml("<a href=\"x\" title='y'>&amp;</a>"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
  EXPECT_EQ(EscapeHtml("שלום"), "שלום");
}

}  // namespace
