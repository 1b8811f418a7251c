// reportc: turns the words of the report for parents, one report.txt a
// language pack, into the program's table of them.
//
//   reportc OUT.cpp CODE=DIR [CODE=DIR...]
//
// The report is an HTML page the browser lays out, so the words stay UTF-8 in
// logical order and need no glyphs. A pack without report.txt is left out
// (the program falls back to other words), but the first, default pack must
// have one. report.txt has one text a line, `key "text"`, the text being all
// between the first and the last double quote, so that a text may end in a
// blank; `#` starts a comment line. Every key must be given, once, but for
// the grammar's two (`decimal`, `plural`), which fall back to "." and one
// form. A sentence's places and plural choices (shell/report_grammar.h) are
// checked against the places it has and the categories the rule names. A
// file of the first format, with its words around the numbers
// (`week_answers`...), is read into the sentences they made.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/report_grammar.h"

namespace {

struct Key {
  const char* name;
  std::vector<std::string_view> places;  // the numbers' (a plural choice's) first
  size_t counted = 0;                    // how many of them are numbers
};

// In the order of ReportTexts' fields after the grammar.
const std::array<Key, 33> kKeys = {{
    {"title", {}},
    {"made_on", {"date"}},
    {"nothing_yet", {}},
    {"week_summary", {"answers", "share"}, 2},
    {"better", {}},
    {"worse", {}},
    {"same", {}},
    {"most_played", {"activity"}},
    {"typical_time", {"time"}, 1},
    {"activity_1", {}},
    {"activity_2", {}},
    {"activity_3", {}},
    {"activity_4", {}},
    {"activity_5", {}},
    {"activity_6", {}},
    {"activity_7", {}},
    {"activity_8", {}},
    {"activity_9", {}},
    {"answers_line", {"answers", "right", "wrong"}, 3},
    {"finds_line", {"finds", "games"}, 2},
    {"chart_caption", {}},
    {"week", {}},
    {"this_week", {}},
    {"one_week_ago", {}},
    {"two_weeks_ago", {}},
    {"three_weeks_ago", {}},
    {"share_right", {}},
    {"time_to_answer", {}},
    {"time_to_find", {}},
    {"private_note", {}},
    {"together", {}},
    {"child", {}},
    {"level_caption", {}},
}};
constexpr size_t kFirstActivity = 9, kLastActivity = 17, kFirstWeek = 22, kLastWeek = 25;

constexpr std::array<const char*, 2> kGrammarKeys = {"decimal", "plural"};

// The first format's words around the numbers, and the sentences they made.
constexpr std::array<const char*, 8> kOldKeys = {
    "week_answers", "week_right", "seconds", "answers_total", "right", "wrong", "finds", "games"};

struct Pack {
  std::string code, dir;
  bool right_to_left = false;
  std::map<std::string, std::string> words;
};

bool Fail(const std::string& path, int line, const std::string& message) {
  std::cerr << path;
  if (line > 0) std::cerr << ":" << line;
  std::cerr << ": " << message << "\n";
  return false;
}

// Well-formed UTF-8 without control characters: the page shows it as written.
bool PlainUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    const size_t extra = c < 0x80             ? 0
                         : (c & 0xE0) == 0xC0 ? 1
                         : (c & 0xF0) == 0xE0 ? 2
                         : (c & 0xF8) == 0xF0 ? 3
                                              : 4;
    if (extra == 4 || i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

bool ReadDirection(Pack& pack) {
  const std::string path = pack.dir + "/pack.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, 0, "cannot read");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, equals, value;
    if (words >> key >> equals >> value && key == "direction" && equals == "=")
      pack.right_to_left = value == "rtl";
  }
  return true;
}

bool KnownKey(const std::string& key) {
  for (const Key& known : kKeys)
    if (key == known.name) return true;
  for (const char* known : kGrammarKeys)
    if (key == known) return true;
  for (const char* known : kOldKeys)
    if (key == known) return true;
  return false;
}

// A file of the first format gives the words around each number; they
// become the sentences, and the prefixes that took a value get its place.
bool ReadOldFormat(const std::string& path, std::map<std::string, std::string>& w) {
  bool ok = true;
  for (const char* key : kOldKeys)
    if (!w.count(key)) ok = Fail(path, 0, std::string(key) + " is missing");
  for (const char* key : {"week_summary", "answers_line", "finds_line"})
    if (w.count(key)) ok = Fail(path, 0, std::string(key) + " beside week_answers: give one form");
  if (!ok) return false;
  w["week_summary"] = w["week_answers"] + " {answers} " + w["week_right"] + " {share}.";
  w["answers_line"] =
      w["answers_total"] + " {answers} ({right} " + w["right"] + ", {wrong} " + w["wrong"] + ")";
  w["finds_line"] = w["finds"] + " {finds}. " + w["games"] + " {games}.";
  if (w.count("made_on") && w["made_on"].find('{') == std::string::npos) w["made_on"] += "{date}";
  if (w.count("most_played") && w["most_played"].find('{') == std::string::npos)
    w["most_played"] += " {activity}.";
  if (w.count("typical_time") && w["typical_time"].find('{') == std::string::npos)
    w["typical_time"] += " {time} " + w["seconds"] + ".";
  for (const char* key : kOldKeys) w.erase(key);
  return true;
}

// A sentence uses the places it has, each of them, and gives a plural choice
// as many forms as the rule has categories, on a number only.
bool CheckSentence(const std::string& path, const Key& key, const std::string& text,
                   size_t categories) {
  std::vector<report_grammar::Piece> pieces;
  std::string error;
  if (!report_grammar::SplitSentence(text, pieces, error))
    return Fail(path, 0, std::string(key.name) + ": " + error);
  bool ok = true;
  std::vector<bool> used(key.places.size());
  for (const report_grammar::Piece& piece : pieces) {
    if (piece.place.empty()) continue;
    size_t k = 0;
    while (k < key.places.size() && key.places[k] != piece.place) ++k;
    if (k == key.places.size()) {
      ok =
          Fail(path, 0, std::string(key.name) + " has no place {" + std::string(piece.place) + "}");
      continue;
    }
    used[k] = true;
    if (!piece.forms.empty() && k >= key.counted)
      ok = Fail(path, 0,
                std::string(key.name) + ": {" + std::string(piece.place) +
                    "} is no number to choose a plural form by");
    else if (!piece.forms.empty() && piece.forms.size() != categories)
      ok = Fail(path, 0,
                std::string(key.name) + ": {" + std::string(piece.place) + ":...} gives " +
                    std::to_string(piece.forms.size()) + " forms, the plural rule has " +
                    std::to_string(categories));
  }
  for (size_t k = 0; k < key.places.size(); ++k)
    if (!used[k])
      ok =
          Fail(path, 0, std::string(key.name) + " leaves out {" + std::string(key.places[k]) + "}");
  return ok;
}

bool CheckGrammar(const std::string& path, std::map<std::string, std::string>& w) {
  bool ok = true;
  if (!w.count("decimal")) w["decimal"] = ".";
  if (w["decimal"].empty() || w["decimal"].find_first_of("0123456789{}") != std::string::npos)
    ok = Fail(path, 0, "decimal wants the mark between a number's whole part and its tenths");
  std::vector<std::string_view> categories;
  std::string error;
  if (!report_grammar::ReadPluralRule(w["plural"], categories, error))
    return Fail(path, 0, "plural: " + error);
  for (const Key& key : kKeys)
    if (w.count(key.name)) ok = CheckSentence(path, key, w[key.name], categories.size()) && ok;
  return ok;
}

// False on a fault; `found` says whether the pack has report words at all.
bool ReadWords(Pack& pack, bool& found) {
  const std::string path = pack.dir + "/report.txt";
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  if (!found) return true;
  bool ok = true;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t open = line.find('"'), close = line.rfind('"');
    std::istringstream head(line.substr(0, open));
    std::string key;
    head >> key;
    if (open == std::string::npos || close == open || !KnownKey(key)) {
      ok = Fail(path, number, "wants: KEY \"text\", KEY one of the report's words");
      continue;
    }
    const std::string text = line.substr(open + 1, close - open - 1);
    if (!PlainUtf8(text)) ok = Fail(path, number, key + " is not plain UTF-8 text");
    if (!pack.words.emplace(key, text).second) ok = Fail(path, number, key + " is given twice");
  }
  if (pack.words.count("week_answers") && !ReadOldFormat(path, pack.words)) return false;
  for (const char* key : kOldKeys)
    if (pack.words.count(key))
      ok = Fail(path, 0,
                std::string(key) +
                    " is of the first format, "
                    "which gives week_answers");
  for (const Key& key : kKeys)
    if (!pack.words.count(key.name)) ok = Fail(path, 0, std::string(key.name) + " is missing");
  return CheckGrammar(path, pack.words) && ok;
}

std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out.push_back(ch);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

std::string Body(const std::vector<Pack>& packs) {
  std::ostringstream cpp;
  cpp << "// Generated by reportc from the language packs. Do not edit.\n"
         "#include \"shell/report_texts.h\"\n\n#include <array>\n\nnamespace {\n\n";
  cpp << "const std::array<ReportPack, " << packs.size() << "> kReportPacks = {{\n";
  for (const Pack& pack : packs) {
    cpp << "    {\"" << pack.code << "\",\n     {\"" << pack.code << "\", \""
        << (pack.right_to_left ? "rtl" : "ltr") << "\", " << Literal(pack.words.at("decimal"))
        << ", " << Literal(pack.words.at("plural")) << ",\n";
    // The activities' names and the weeks are arrays of the record.
    for (size_t k = 0; k < kKeys.size(); ++k)
      cpp << "      " << (k == kFirstActivity || k == kFirstWeek ? "{" : "")
          << Literal(pack.words.at(kKeys[k].name))
          << (k == kLastActivity || k == kLastWeek ? "}" : "") << ",\n";
    cpp << "     }},\n";
  }
  cpp << "}};\n\n}  // namespace\n\nconst std::span<const ReportPack> ReportPacks{kReportPacks};\n";
  return cpp.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: reportc OUT.cpp CODE=DIR [CODE=DIR...]\n";
    return 2;
  }
  std::vector<Pack> packs;
  bool ok = true;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::cerr << "reportc: wants CODE=DIR, not " << arg << "\n";
      return 2;
    }
    Pack pack;
    pack.code = arg.substr(0, equals);
    pack.dir = arg.substr(equals + 1);
    bool found = false;
    if (!ReadDirection(pack) || !ReadWords(pack, found)) {
      ok = false;
      continue;
    }
    if (!found && i == 2) ok = Fail(pack.dir + "/report.txt", 0, "the default pack needs one");
    if (found) packs.push_back(pack);
  }
  if (!ok) return 1;
  std::ofstream out(argv[1], std::ios::binary);
  out << Body(packs);
  out.close();
  if (!out) {
    std::cerr << "reportc: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
