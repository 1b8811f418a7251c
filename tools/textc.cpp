// textc: turns the program's texts, one set a language pack, written in
// logical order in UTF-8, into the program's character set in visual order,
// and writes them as one table of named texts a pack.
//
//   textc OUT.cpp OUT.h HEADER-INCLUDE-NAME CODE=DIR [CODE=DIR...]
//
// Each DIR is a pack: pack.txt (`direction = rtl|ltr`, `name = ...` in the
// language's own script, converted as a text is, and `english = ...`, its
// name in English, in ASCII), texts.txt and glyphs.txt. The first pack is the default one, and its
// texts.txt is the reference: every other pack has the same names, and each
// of its texts must fit the same field.
//
// texts.txt has one text a line, `Name Length "text"`; `#` starts a comment
// line. The text is everything between the first and the last double quote.
// Each screen leaves room for exactly Length characters, so a text of any
// other length after conversion is an error, as is a character the pack's
// glyphs cannot draw. The reordering, the mirroring of paired brackets and
// the joining of Arabic letters into their presentation forms are FriBidi's:
// stored left to right, a right-to-left text reads right to left on the
// screen, and its Latin runs and digits keep their order.
//
// glyphs.txt is the glyph source glyphc compiles; a glyph line naming a
// character, `glyph 0x80 U+05D0 alef`, gives the code that character is drawn
// with. Codes 0x20..0x7E are ASCII in every pack.
#include <fribidi.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Text {
  std::string name;
  int length = 0;
  std::string source;  // as written, UTF-8
  std::string bytes;   // in the program's character set, visual order
};

struct Pack {
  std::string code;
  std::string dir;
  Text name;  // the language's own name, as the language row shows it
  bool right_to_left = false;
  std::map<char32_t, unsigned> codes;  // beyond ASCII
  std::vector<Text> texts;
};

// Lam-alef ligatures leave this filler where the alef was.
constexpr char32_t kShapingFill = 0xFEFF;

bool DecodeUtf8(const std::string& in, std::vector<char32_t>& out) {
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= in.size()) return false;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

bool Fail(const std::string& source, int line, const std::string& message) {
  std::cerr << source << ":" << line << ": " << message << "\n";
  return false;
}

std::string CodePoint(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  return hex;
}

bool ToVisual(const std::vector<char32_t>& logical, bool right_to_left,
              std::vector<char32_t>& visual) {
  visual.clear();
  if (logical.empty()) return true;
  std::vector<FriBidiChar> in(logical.begin(), logical.end()), out(logical.size());
  FriBidiParType base = right_to_left ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(),
                      nullptr, nullptr, nullptr) == 0)
    return false;
  for (FriBidiChar c : out)
    if (c != kShapingFill) visual.push_back(c);
  return true;
}

bool ParseLine(const std::string& source, int number, const std::string& line, Text& text) {
  size_t first = line.find('"'), last = line.rfind('"');
  if (first == std::string::npos || last == first)
    return Fail(source, number, "wants: Name Length \"text\"");
  for (size_t i = last + 1; i < line.size(); ++i)
    if (line[i] != ' ' && line[i] != '\r')
      return Fail(source, number, "text after the closing quote");
  std::istringstream head(line.substr(0, first));
  std::string extra;
  if (!(head >> text.name >> text.length) || (head >> extra))
    return Fail(source, number, "wants: Name Length \"text\"");
  if (!std::isalpha(static_cast<unsigned char>(text.name[0])))
    return Fail(source, number, "a name starts with a letter");
  for (char c : text.name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return Fail(source, number, "a name is letters, digits and _");
  if (text.length < 0 || text.length > 255) return Fail(source, number, "a length is 0..255");
  text.source = line.substr(first + 1, last - first - 1);
  return true;
}

// The language row's value cell holds this many characters.
constexpr size_t kNameMax = 11;

bool Encode(const Pack& pack, const std::string& source, int number, Text& text) {
  std::vector<char32_t> logical, visual;
  if (!DecodeUtf8(text.source, logical)) return Fail(source, number, "not UTF-8");
  if (!ToVisual(logical, pack.right_to_left, visual))
    return Fail(source, number, "the bidi algorithm failed");
  text.bytes.clear();
  for (char32_t c : visual) {
    if (c >= 0x20 && c < 0x7F) {
      text.bytes.push_back(static_cast<char>(c));
      continue;
    }
    auto found = pack.codes.find(c);
    if (found == pack.codes.end())
      return Fail(source, number, text.name + ": " + CodePoint(c) + " has no glyph in the program");
    text.bytes.push_back(static_cast<char>(found->second));
  }
  return true;
}

bool Convert(const Pack& pack, const std::string& source, int number, Text& text) {
  if (!Encode(pack, source, number, text)) return false;
  if (static_cast<int>(text.bytes.size()) != text.length)
    return Fail(source, number,
                text.name + " is " + std::to_string(text.bytes.size()) +
                    " characters long, its screen wants " + std::to_string(text.length));
  return true;
}

// Reads `glyph CODE U+XXXX ...` lines; other glyphs draw no character.
bool ReadGlyphCodes(Pack& pack) {
  const std::string path = pack.dir + "/glyphs.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, 0, "cannot read");
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::istringstream words(line);
    std::string word, code_text, character;
    if (!(words >> word) || word != "glyph" || !(words >> code_text >> character)) continue;
    if (character.size() < 3 || character.compare(0, 2, "U+") != 0) continue;
    unsigned code = 0, cp = 0;
    if (std::sscanf(code_text.c_str(), "%i", &code) != 1 || code < 0x80 || code > 0xFF)
      return Fail(path, number, "a character's glyph is one of the codes 0x80..0xFF");
    if (std::sscanf(character.c_str() + 2, "%x", &cp) != 1)
      return Fail(path, number, "wants: glyph CODE U+XXXX name");
    if (!pack.codes.emplace(cp, code).second)
      return Fail(path, number, character + " has two glyphs");
  }
  return true;
}

bool ReadDescription(Pack& pack) {
  const std::string path = pack.dir + "/pack.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, 0, "cannot read");
  std::string direction, english;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) return Fail(path, number, "wants: key = value");
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(" \t"));
      s.erase(s.find_last_not_of(" \t") + 1);
      return s;
    };
    const std::string key = trim(line.substr(0, equals)), value = trim(line.substr(equals + 1));
    if (key == "direction") direction = value;
    if (key == "name") {
      pack.name.source = value;
      pack.name.length = number;  // the line, until the name is encoded
    }
    if (key == "english") english = value;
  }
  if (direction != "rtl" && direction != "ltr")
    return Fail(path, number, "wants: direction = rtl or direction = ltr");
  pack.right_to_left = direction == "rtl";
  if (pack.name.source.empty())
    return Fail(path, number, "wants: name = the language's own name, in its own script");
  if (english.empty()) return Fail(path, number, "wants: english = the language's name in English");
  for (char c : english)
    if (c < 0x20 || c > 0x7E) return Fail(path, number, "english = is written in ASCII");
  return true;
}

// The own name in the pack's glyphs, short enough for the language row.
bool EncodeName(Pack& pack) {
  const std::string path = pack.dir + "/pack.txt";
  const int number = pack.name.length;
  pack.name.name = "name";
  if (!Encode(pack, path, number, pack.name)) return false;
  if (pack.name.bytes.size() > kNameMax)
    return Fail(path, number,
                "the name is " + std::to_string(pack.name.bytes.size()) +
                    " characters long, the language row holds " + std::to_string(kNameMax));
  return true;
}

bool ReadTexts(Pack& pack) {
  const std::string source = pack.dir + "/texts.txt";
  std::ifstream in(source, std::ios::binary);
  if (!in) return Fail(source, 0, "cannot read");
  std::set<std::string> names;
  bool ok = true;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    Text text;
    if (!ParseLine(source, number, line, text) || !Convert(pack, source, number, text)) {
      ok = false;
      continue;
    }
    if (!names.insert(text.name).second) {
      ok = Fail(source, number, text.name + " is named twice");
      continue;
    }
    pack.texts.push_back(text);
  }
  return ok;
}

// The key labels of a line, "<1>" or "<ESC>", stand where the screen's
// columns expect them.
std::vector<std::pair<size_t, std::string>> KeyLabels(const std::string& bytes) {
  std::vector<std::pair<size_t, std::string>> labels;
  for (size_t open = bytes.find('<'); open != std::string::npos; open = bytes.find('<', open + 1)) {
    size_t close = bytes.find('>', open);
    if (close != std::string::npos) labels.emplace_back(open, bytes.substr(open, close - open + 1));
  }
  return labels;
}

// Every text of a pack fits the field the default pack's text has: the
// same names, the same lengths, the key labels in the same columns.
bool FitsFields(const Pack& reference, Pack& pack) {
  const std::string source = pack.dir + "/texts.txt";
  std::map<std::string, const Text*> own;
  for (const Text& t : pack.texts) own[t.name] = &t;
  bool ok = true;
  std::vector<Text> ordered;
  for (const Text& field : reference.texts) {
    auto found = own.find(field.name);
    if (found == own.end()) {
      ok = Fail(source, 0, field.name + " is missing");
      continue;
    }
    const Text& text = *found->second;
    if (text.length != field.length) {
      ok = Fail(source, 0,
                text.name + " is " + std::to_string(text.length) +
                    " characters long, its field holds " + std::to_string(field.length));
    } else {
      for (const auto& [column, label] : KeyLabels(field.bytes))
        if (text.bytes.compare(column, label.size(), label) != 0)
          ok = Fail(source, 0,
                    text.name + " wants its key label " + label + " at column " +
                        std::to_string(column + 1));
    }
    ordered.push_back(text);
    own.erase(found);
  }
  for (const auto& [name, text] : own) ok = Fail(source, 0, name + " is not a text of the program");
  pack.texts = ordered;
  return ok;
}

std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out.push_back(static_cast<char>(c));
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

// The default pack's glyphs keep the name the rest of the program knows.
std::string GlyphSymbol(const Pack& pack, bool is_default) {
  return is_default ? "GlyphTable" : "GlyphTable_" + pack.code;
}

std::string Header(const std::vector<Pack>& packs) {
  std::ostringstream h;
  h << "// Generated by textc from the language packs. Do not edit.\n#pragma once\n\n"
       "#include <cstdint>\n#include <span>\n#include <string_view>\n\nnamespace texts {\n\n"
       "// Every text of the program, in one language.\nstruct TextsRecord {\n";
  for (const Text& t : packs[0].texts) h << "  std::string_view " << t.name << ";\n";
  h << "};\n\n// The texts the screens draw: the language in use.\nextern TextsRecord Current;\n\n";
  for (const Text& t : packs[0].texts)
    h << "inline const std::string_view& " << t.name << " = Current." << t.name << ";\n";
  h << "\n// A language pack: its texts and the glyphs of codes 128..255 they are drawn\n"
       "// with (1024 bytes, 8 a glyph).\nstruct PackRecord {\n  std::string_view code;\n"
       "  std::string_view name;  // its own, in its glyphs and on-screen order\n  bool "
       "right_to_left;\n  const TextsRecord* texts;\n"
       "  const uint8_t* glyphs;\n};\n\n// The packs built in, the default one first.\n"
       "extern const std::span<const PackRecord> Packs;\n\n}  // namespace texts\n";
  return h.str();
}

std::string Body(const std::vector<Pack>& packs, const std::string& header_include) {
  std::ostringstream cpp;
  cpp << "// Generated by textc from the language packs. Do not edit.\n#include \""
      << header_include << "\"\n\n#include <array>\n\n";
  for (size_t p = 0; p < packs.size(); ++p)
    cpp << "extern const uint8_t " << GlyphSymbol(packs[p], p == 0) << "[1024];\n";
  cpp << "\nnamespace texts {\nnamespace {\n\n";
  for (const Pack& pack : packs) {
    cpp << "const TextsRecord k_" << pack.code << " = {\n";
    for (const Text& t : pack.texts)
      cpp << "    // " << t.source << "\n    {" << Literal(t.bytes) << ", " << t.bytes.size()
          << "},\n";
    cpp << "};\n\n";
  }
  cpp << "const std::array<PackRecord, " << packs.size() << "> kPacks = {{\n";
  for (size_t p = 0; p < packs.size(); ++p)
    cpp << "    // " << packs[p].name.source << "\n    {\"" << packs[p].code << "\", {"
        << Literal(packs[p].name.bytes) << ", " << packs[p].name.bytes.size() << "}, "
        << (packs[p].right_to_left ? "true" : "false") << ", &k_" << packs[p].code << ", "
        << GlyphSymbol(packs[p], p == 0) << "},\n";
  cpp << "}};\n\n}  // namespace\n\nTextsRecord Current = k_" << packs[0].code
      << ";\nconst std::span<const PackRecord> Packs{kPacks};\n\n}  // namespace texts\n";
  return cpp.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::cerr << "textc: cannot write " << path << "\n";
  return static_cast<bool>(out);
}

bool ValidCode(const std::string& code) {
  if (code.size() < 2 || code.size() > 8) return false;
  for (char c : code)
    if (!std::islower(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: textc OUT.cpp OUT.h HEADER-INCLUDE-NAME CODE=DIR [CODE=DIR...]\n";
    return 2;
  }
  std::vector<Pack> packs;
  std::set<std::string> codes;
  bool ok = true;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    Pack pack;
    pack.code = arg.substr(0, equals);
    if (equals == std::string::npos || !ValidCode(pack.code) || !codes.insert(pack.code).second) {
      std::cerr << "textc: " << arg << ": wants CODE=DIR, a code of lower-case letters, once\n";
      return 2;
    }
    pack.dir = arg.substr(equals + 1);
    if (!ReadDescription(pack) || !ReadGlyphCodes(pack) || !EncodeName(pack) || !ReadTexts(pack))
      ok = false;
    packs.push_back(pack);
  }
  if (!ok) return 1;
  for (size_t p = 1; p < packs.size(); ++p)
    if (!FitsFields(packs[0], packs[p])) ok = false;
  if (!ok) return 1;
  return WriteFile(argv[1], Body(packs, argv[3])) && WriteFile(argv[2], Header(packs)) ? 0 : 1;
}
