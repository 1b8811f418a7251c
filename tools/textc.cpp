// textc: turns the program's texts, written in logical order in UTF-8, into
// the program's character set in visual order, and writes them as one named
// constant each.
//
//   textc SOURCE OUT.cpp OUT.h
//
// SOURCE has one text a line, `Name Length "text"`; `#` starts a comment line.
// The text is everything between the first and the last double quote. Each
// screen leaves room for exactly Length characters, so a text of any other
// length after conversion is an error, as is a character the program cannot
// draw. The reordering is the Unicode bidirectional algorithm's (FriBidi),
// with a right-to-left base direction: stored left to right, each text reads
// right to left on the screen, and its Latin runs and digits keep their order.
#include <fribidi.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Text {
  std::string name;
  std::string source;  // as written, UTF-8
  std::string bytes;   // in the program's character set, visual order
};

// The 27 letters from alef to tav, final forms in their places, lie at
// 0x80..0x9A in the same order as in Unicode.
constexpr char32_t kFirstLetter = 0x05D0;
constexpr char32_t kLastLetter = 0x05EA;
constexpr unsigned kFirstLetterCode = 0x80;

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

bool ToVisual(const std::vector<char32_t>& logical, std::vector<char32_t>& visual) {
  visual.assign(logical.size(), 0);
  if (logical.empty()) return true;
  std::vector<FriBidiChar> in(logical.begin(), logical.end()), out(logical.size());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(),
                      nullptr, nullptr, nullptr) == 0)
    return false;
  visual.assign(out.begin(), out.end());
  return true;
}

bool ParseLine(const std::string& source, int number, const std::string& line, Text& text,
               int& length) {
  size_t first = line.find('"'), last = line.rfind('"');
  if (first == std::string::npos || last == first)
    return Fail(source, number, "wants: Name Length \"text\"");
  for (size_t i = last + 1; i < line.size(); ++i)
    if (line[i] != ' ' && line[i] != '\r')
      return Fail(source, number, "text after the closing quote");
  std::istringstream head(line.substr(0, first));
  std::string extra;
  if (!(head >> text.name >> length) || (head >> extra))
    return Fail(source, number, "wants: Name Length \"text\"");
  if (!std::isalpha(static_cast<unsigned char>(text.name[0])))
    return Fail(source, number, "a name starts with a letter");
  for (char c : text.name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return Fail(source, number, "a name is letters, digits and _");
  if (length < 0 || length > 255) return Fail(source, number, "a length is 0..255");
  text.source = line.substr(first + 1, last - first - 1);
  return true;
}

bool Convert(const std::string& source, int number, Text& text, int length) {
  std::vector<char32_t> logical, visual;
  if (!DecodeUtf8(text.source, logical)) return Fail(source, number, "not UTF-8");
  for (char32_t c : logical)
    if (!(c >= 0x20 && c < 0x7F) && !(c >= kFirstLetter && c <= kLastLetter)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
      return Fail(source, number, text.name + ": " + hex + " has no glyph in the program");
    }
  if (!ToVisual(logical, visual)) return Fail(source, number, "the bidi algorithm failed");
  text.bytes.clear();
  for (char32_t c : visual) {
    unsigned code = c < 0x80 ? static_cast<unsigned>(c)
                             : kFirstLetterCode + static_cast<unsigned>(c - kFirstLetter);
    // Mirroring only swaps ASCII brackets, so every code is still drawable.
    if (!(code >= 0x20 && code < 0x7F) && !(code >= kFirstLetterCode && code <= 0x9A))
      return Fail(source, number, text.name + ": reordering gave an undrawable character");
    text.bytes.push_back(static_cast<char>(code));
  }
  if (static_cast<int>(text.bytes.size()) != length)
    return Fail(source, number,
                text.name + " is " + std::to_string(text.bytes.size()) +
                    " characters long, its screen wants " + std::to_string(length));
  return true;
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

bool WriteOutputs(const std::vector<Text>& texts, const std::string& cpp_path,
                  const std::string& h_path, const std::string& header_include) {
  std::ostringstream h, cpp;
  h << "// Generated by textc from the program's texts. Do not edit.\n#pragma once\n\n"
       "#include <string_view>\n\nnamespace texts {\n";
  cpp << "// Generated by textc from the program's texts. Do not edit.\n#include \""
      << header_include << "\"\n\nnamespace texts {\n";
  for (const Text& t : texts) {
    h << "extern const std::string_view " << t.name << ";\n";
    cpp << "// " << t.source << "\nconst std::string_view " << t.name << "{" << Literal(t.bytes)
        << ", " << t.bytes.size() << "};\n";
  }
  h << "}  // namespace texts\n";
  cpp << "}  // namespace texts\n";
  std::ofstream hf(h_path, std::ios::binary), cf(cpp_path, std::ios::binary);
  hf << h.str();
  cf << cpp.str();
  hf.close();
  cf.close();
  if (!hf || !cf) {
    std::cerr << "textc: cannot write " << cpp_path << " or " << h_path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: textc SOURCE OUT.cpp OUT.h [HEADER-INCLUDE-NAME]\n";
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "textc: cannot read " << source << "\n";
    return 1;
  }
  std::vector<Text> texts;
  std::set<std::string> names;
  bool ok = true;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    Text text;
    int length = 0;
    if (!ParseLine(source, number, line, text, length) || !Convert(source, number, text, length)) {
      ok = false;
      continue;
    }
    if (!names.insert(text.name).second) {
      ok = Fail(source, number, text.name + " is named twice");
      continue;
    }
    texts.push_back(text);
  }
  if (!ok) return 1;
  return WriteOutputs(texts, argv[2], argv[3], argc == 5 ? argv[4] : "texts.h") ? 0 : 1;
}
