#include "shell/parents.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "activities/levels.h"
#include "data/texts.h"
#include "host/folders.h"
#include "host/options.h"
#include "host/outputs.h"
#include "host/progress.h"
#include "host/trace.h"
#include "platform/files.h"
#include "platform/program.h"
#include "shell/choices.h"
#include "shell/language.h"
#include "shell/report.h"
#include "sound/voice.h"

namespace {

// The record this run writes (empty: none) and the parent's clip folder.
std::string ChosenRecordFile() {
  const Options& o = CurrentOptions();
  return folders::ProgressFileFor(
      {o.headless, o.desktop, o.progress, Choices.Progress, folders::SettingsFile()});
}

std::string ChosenVoicesFolder() {
  const Options& o = CurrentOptions();
  return folders::VoicesDirFor(o.headless, o.voices, Choices.Voices);
}

std::vector<PastAnswer> PastAnswersOf(const std::vector<progress::Answer>& answers) {
  std::vector<PastAnswer> past;
  for (const progress::Answer& answer : answers)
    past.push_back({static_cast<int16_t>(answer.child), answer.activity,
                    static_cast<int16_t>(answer.level), answer.right, answer.at_s});
  return past;
}

// The levels as Choices.Level says: fixed, or following each child from the
// answers the record holds (the record's rows of four-answer questions, oldest
// first, as PastAnswersOf reads them).
void StartLevelsFromRecord() {
  std::vector<PastAnswer> past;
  const std::string& file = progress::RecordFile();
  if (Choices.Level == LevelAuto && !file.empty()) {
    std::vector<progress::Answer> answers;
    std::string error;
    // A record that cannot be read starts every level at 2; recording into
    // it reports what is wrong with it.
    if (progress::ReadAnswers(file, answers, error)) past = PastAnswersOf(answers);
  }
  StartLevels(static_cast<int16_t>(Choices.Level), past);
}

}  // namespace

void ApplyParentsChoices() {
  files::KeepFromOutputs(files::Kept::Record, ChosenRecordFile());
  if (ChosenRecordFile() != progress::RecordFile()) progress::Start(ChosenRecordFile());
  SetUserClipFolder(ChosenVoicesFolder());
  StartLevelsFromRecord();
}

settings_more::Row LevelRow() {
  settings_more::Row row =
      settings_more::NumberRow(texts::MoreLevel,
                               {{LevelAuto, std::string(texts::MoreLevelAuto)},
                                {LevelEasy, "1"},
                                {LevelMiddle, "2"},
                                {LevelHard, "3"}},
                               Choices.Level, [] { return std::to_string(Choices.Level); });
  row.choose = [choose = row.choose](int index) {
    choose(index);
    StartLevelsFromRecord();
  };
  return row;
}

settings_more::Row RecordRow() {
  settings_more::Row row;
  row.label = texts::MoreRecord;
  row.values = {std::string(texts::SettingsNo), std::string(texts::SettingsYes)};
  row.current = [] { return Choices.Progress == "no" ? 0 : 1; };
  row.choose = [](int index) {
    // Turned off and on again, a record kept in a file of its own goes on there.
    static std::string on = Choices.Progress == "no" ? "yes" : Choices.Progress;
    if (Choices.Progress != "no") on = Choices.Progress;
    Choices.Progress = index == 1 ? (on.empty() ? "yes" : on) : "no";
    ApplyParentsChoices();
  };
  return row;
}

settings_more::Row ClearRecordRow() {
  // What the last hold did, shown in the row until the page is left.
  static std::string_view outcome;
  outcome = texts::MoreClearHold;
  settings_more::Row row;
  row.label = texts::MoreClearRecord;
  row.values = {std::string(texts::MoreClearHold)};
  row.value_text = [] { return std::string(outcome); };
  row.held = [] {
    // The record this run keeps, or the one it would keep were it on.
    std::string file = progress::RecordFile();
    if (file.empty()) {
      const Options& o = CurrentOptions();
      file = folders::ProgressFileFor({o.headless, o.desktop, o.progress == "no" ? "" : o.progress,
                                       "yes", folders::SettingsFile()});
    }
    std::string error;
    const bool cleared = file.empty() || progress::Clear(file, error);
    if (!cleared)
      program::Complain("the record %s was not cleared: %s", file.c_str(), error.c_str());
    trace::Event("progress clear%s", cleared ? "" : " failed");
    // Nothing the child did before counts any more: every level from 2.
    if (cleared) StartLevelsFromRecord();
    outcome = cleared ? texts::MoreCleared : texts::MoreClearFailed;
  };
  return row;
}

int RunReport(const Options& o) {
  // A parent asks at a terminal about the child who plays from the desktop's
  // menu, unless the options name another record; that run's settings file
  // and qez.conf say where it records.
  Options run = o;
  run.headless = false;
  run.desktop = o.desktop || o.settings_file.empty();
  SetCurrentOptions(run);
  folders::SetSettingsFile(folders::ChooseSettingsFile(run));
  folders::UseSystemDefaults(run.desktop && o.settings_file.empty());
  ReadChoices();
  // A record turned off keeps what was played before: that is reported.
  const std::string record = folders::ProgressFileFor(
      {false, run.desktop, o.progress, Choices.Progress == "no" ? "yes" : Choices.Progress,
       folders::SettingsFile()});
  if (record.empty()) {
    program::Complain("no record to report on (--progress FILE names one)");
    return 1;
  }
  // Without a language chosen, the report is in the language a first run
  // would take.
  const std::string& chosen = Choices.Language;
  const std::string language = chosen.empty() || chosen == "auto"
                                   ? std::string(language::PackOfTheLocale().pack->code)
                                   : chosen;
  const bool named = !o.progress.empty() || (Choices.Progress != "" && Choices.Progress != "yes" &&
                                             Choices.Progress != "no");
  return WriteReport(record, o.report_file, language, named);
}

// The same report from the record this run keeps (the page's link to it, from
// the record the browser keeps for this site), in the pack on screen,
// whichever way it was chosen.
std::string ReportOfThisRun() {
  std::vector<progress::Entry> entries;
  std::string error;
  const std::string& file = progress::RecordFile();
  if (file.empty() || !progress::ReadAll(file, entries, error)) entries.clear();
  return BuildReport(entries, static_cast<int64_t>(std::time(nullptr)),
                     ReportTextsFor(Language.Pack->code));
}
