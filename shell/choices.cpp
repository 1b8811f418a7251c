/*
 * Builds the run's choices in layers, defaults, then the conf file, then options, and later writes
 * changed ones back. One table of keys drives both directions: reading calls a key's from_text,
 * while saving calls to_text on the current choices and on a snapshot taken at the end of reading,
 * and stores the keys whose two texts differ. ReadChoices must therefore run before SaveChoices,
 * or the comparison is made against bare defaults.
 */
#include "shell/choices.h"

#include "host/conf.h"
#include "host/folders.h"
#include "host/options.h"
#include "host/trace.h"
#include "shell/children.h"

ChoicesRecord Choices;

namespace choices {
namespace {

// The choices as this run began with them: SaveChoices writes only what
// differs, so an option's one-run value never becomes lasting by itself.
ChoicesRecord started;

// Leaves field as it was when the text is refused, so the default set before the file was read
// stands.
bool YesNo(std::string_view text, bool& field) {
  int value = 0;
  if (!options::YesNo(text, value)) return false;
  field = value == 1;
  return true;
}

const char* YesNoText(bool value) {
  return value ? "yes" : "no";
}

bool PathText(std::string_view text, std::string& field) {
  if (!options::PathValue(text)) return false;
  field = text;
  return true;
}

// Every word not taken is told, and the rest is the list.
bool ChildrenText(std::string_view text, ChoicesRecord& c) {
  std::vector<children::Dropped> dropped;
  // The old list is replaced even when every word is dropped: `12 12 99` gives {12}, with the
  // second 12 traced as repeated and 99 as not a picture.
  c.Children = children::FromText(text, dropped);
  for (const children::Dropped& d : dropped)
    trace::Event("choices drop children %s %s", d.word.c_str(), d.why);
  return true;
}

constexpr Key kKeys[] = {
    {"spoken_questions",
     [](std::string_view t, ChoicesRecord& c) { return YesNo(t, c.SpokenQuestions); },
     [](const ChoicesRecord& c) -> std::string { return YesNoText(c.SpokenQuestions); }},
    {"spoken_menu", [](std::string_view t, ChoicesRecord& c) { return YesNo(t, c.SpokenMenu); },
     [](const ChoicesRecord& c) -> std::string { return YesNoText(c.SpokenMenu); }},
    {"scan_ms", [](std::string_view t, ChoicesRecord& c) { return options::ScanMs(t, c.ScanMs); },
     [](const ChoicesRecord& c) { return std::to_string(c.ScanMs); }},
    {"language",
     [](std::string_view t, ChoicesRecord& c) {
       if (!options::LanguageCode(t)) return false;
       c.Language = t;
       return true;
     },
     [](const ChoicesRecord& c) { return c.Language; }},
    {"progress", [](std::string_view t, ChoicesRecord& c) { return PathText(t, c.Progress); },
     [](const ChoicesRecord& c) { return c.Progress; }},
    {"voices", [](std::string_view t, ChoicesRecord& c) { return PathText(t, c.Voices); },
     [](const ChoicesRecord& c) { return c.Voices; }},
    {"level", [](std::string_view t, ChoicesRecord& c) { return options::LevelValue(t, c.Level); },
     [](const ChoicesRecord& c) -> std::string {
       return c.Level == 0 ? "auto" : std::to_string(c.Level);
     }},
    {"children", ChildrenText, [](const ChoicesRecord& c) { return children::ToText(c.Children); }},
};

// A negative number or an empty string means the option was not given. Zero counts as given, so a
// level of 0 (auto) or a scan_ms of 0 (off) still overrides the file.
void ApplyOptions(const Options& o, ChoicesRecord& c) {
  if (o.spoken_questions >= 0) c.SpokenQuestions = o.spoken_questions == 1;
  if (o.spoken_menu >= 0) c.SpokenMenu = o.spoken_menu == 1;
  if (o.scan_ms >= 0) c.ScanMs = o.scan_ms;
  if (!o.language.empty()) c.Language = o.language;
  if (!o.progress.empty()) c.Progress = o.progress;
  if (!o.voices.empty()) c.Voices = o.voices;
  if (o.level >= 0) c.Level = o.level;
}

}  // namespace

std::span<const Key> Keys() {
  return kKeys;
}

}  // namespace choices

void ReadChoices() {
  const Options& o = CurrentOptions();
  Choices = ChoicesRecord{};
  Choices.SpokenQuestions = Choices.SpokenMenu = !o.headless;
  conf::File file;
  const std::string from = folders::ChoicesReadFile();
  if (conf::Read(from, file) != 0) trace::Event("choices read %s failed", from.c_str());
  for (const choices::Key& key : choices::Keys()) {
    std::string value;
    if (conf::Get(file, key.name, value) && !key.from_text(value, Choices))
      trace::Event("choices ignore %s", key.name);
  }
  choices::ApplyOptions(o, Choices);
  // Taken after the options: with level = 1 in the file and 3 from the option, both records hold 3
  // and a save leaves the file's 1; a later change to 2 makes the texts differ and is written.
  choices::started = Choices;
}

void SaveChoices() {
  const std::string name = folders::ChoicesFile();
  // A user without a qez.conf of their own starts from the system's, whose
  // other lines their new file keeps.
  conf::File file;
  // From here written carries success along: after a failure no further key is set, and the
  // snapshot stays old, so the same differences are tried again at the next save.
  bool written = conf::Read(folders::ChoicesReadFile(), file) == 0;
  if (written && file.lines.empty())
    file.lines.push_back("# qez: lasting choices (see the qez manual page)");
  for (const choices::Key& key : choices::Keys()) {
    std::string now = key.to_text(Choices);
    if (written && now != key.to_text(choices::started)) written = conf::Set(file, key.name, now);
  }
  written = written && conf::Write(name, file) == 0;
  if (written) choices::started = Choices;
  trace::Event("choices write%s", written ? "" : " failed");
}
