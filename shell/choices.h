// The program's lasting choices beyond the four settings flags. They are kept
// in qez.conf beside set.dat (folders::ChoicesFile), never in set.dat, which
// other copies of the program read as four characters. The same names serve
// as qez.conf keys, as the page's address parameters and, with dashes, as
// options that win for one run.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ChoicesRecord {
  bool SpokenQuestions = true;  // spoken_questions = yes|no   --spoken-questions
  bool SpokenMenu = true;       // spoken_menu = yes|no        --spoken-menu
  int ScanMs = 0;               // scan_ms = N (0 off)         --scan N
  std::string Language;         // language = CODE|auto        --lang CODE|auto
  std::string Progress;         // progress = yes|no|FILE      --progress FILE|none
  std::string Voices;           // voices = DIR                --voices DIR
  int Level = 2;                // level = auto|1|2|3 (0 auto) --level auto|1|2|3
  std::vector<int> Children;    // children = 12 31 7 (pictures; the page's picker)
};
extern ChoicesRecord Choices;

// The defaults (without a window nothing is spoken: a headless run keeps
// its timings), then qez.conf where it can be read, then this run's options.
// A value qez.conf holds that the option would refuse is ignored.
void ReadChoices();
// Writes the choices changed since ReadChoices (or the last save) into
// qez.conf, keeping every other line as it stood. A choice an option gave
// for this run alone is not written unless it was changed since. A qez.conf
// that cannot be read is not rewritten, so nothing in it is lost.
void SaveChoices();

namespace choices {
inline constexpr const char* kFileName = "qez.conf";

// One key of qez.conf: its name and its value's text both ways.
struct Key {
  const char* name;
  bool (*from_text)(std::string_view text, ChoicesRecord& choices);
  std::string (*to_text)(const ChoicesRecord& choices);
};
// Every key the program knows.
std::span<const Key> Keys();
}  // namespace choices
