#include "shell/parents.h"

#include <cstdio>

#include "platform/folders.h"
#include "platform/options.h"
#include "platform/progress.h"
#include "shell/choices.h"
#include "shell/report.h"
#include "sound/voice.h"

std::string ChosenRecordFile() {
  const Options& o = CurrentOptions();
  return folders::ProgressFileFor(
      {o.headless, o.desktop, o.progress, Choices.Progress, folders::SettingsFile()});
}

std::string ChosenVoicesFolder() {
  const Options& o = CurrentOptions();
  return folders::VoicesDirFor(o.headless, o.voices, Choices.Voices);
}

void ApplyParentsChoices() {
  if (ChosenRecordFile() != progress::RecordFile()) progress::Start(ChosenRecordFile());
  SetUserClipFolder(ChosenVoicesFolder());
}

int RunReport(const Options& o) {
  // A parent asks at a terminal about the child who plays from the desktop's
  // menu, unless the options name another record.
  const bool desktop = o.desktop || o.settings_file.empty();
  std::string record = folders::ProgressFileFor(
      {false, desktop, o.progress, "", o.settings_file.empty() ? "set.dat" : o.settings_file});
  if (record.empty()) {
    std::fprintf(stderr, "qez: no record to report on (--progress FILE names one)\n");
    return 1;
  }
  const std::string language = o.language.empty() || o.language == "auto" ? "he" : o.language;
  return WriteReport(record, o.report_file, language);
}
