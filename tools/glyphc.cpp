// glyphc: turns a readable glyph source (8 rows of '#' and '.' a glyph) into a
// C++ array of 8 bytes a glyph, so the fonts stay editable by eye and the
// build refuses a glyph drawn wrong instead of shipping it.
//
//   glyphc --first F --count N --symbol NAME INPUT.txt OUTPUT.cpp
//
// Source: lines starting with '#' outside a glyph are comments, blank lines
// are ignored; "glyph CODE [name]" (CODE decimal or 0x hex) is followed by
// exactly 8 rows of exactly 8 characters, '#' set and '.' clear. Output: the
// glyph of code c at offset 8*(c-F), a byte a row, top row first, bit 7 the
// leftmost pixel; codes without a glyph are blank.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRows = 8;
constexpr long kMaxCode = 0xFFFF;

struct Options {
  long first = -1;
  long count = -1;
  std::string symbol;
  std::string input;
  std::string output;
};

struct Glyph {
  bool present = false;
  uint8_t rows[kRows] = {};
  std::string name;
};

void Usage() {
  std::cerr << "usage: glyphc --first F --count N --symbol NAME INPUT.txt OUTPUT.cpp\n";
}

// Decimal or 0x hex, the whole token, no sign.
bool ParseNumber(std::string_view text, long& value) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  std::string s(text);
  errno = 0;
  char* end = nullptr;
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  value = std::strtol(s.c_str(), &end, hex ? 16 : 10);
  return errno == 0 && end == s.c_str() + s.size();
}

bool IsIdentifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--first" && has_value) {
      if (!ParseNumber(argv[++i], options.first)) return false;
    } else if (arg == "--count" && has_value) {
      if (!ParseNumber(argv[++i], options.count)) return false;
    } else if (arg == "--symbol" && has_value) {
      options.symbol = argv[++i];
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.size() != 2) return false;
  options.input = positional[0];
  options.output = positional[1];
  return options.first >= 0 && options.count >= 1 &&
         options.first + options.count - 1 <= kMaxCode && IsIdentifier(options.symbol);
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

class Parser {
 public:
  Parser(const Options& options, std::vector<Glyph>& glyphs) : options_(options), glyphs_(glyphs) {}

  bool Line(int number, std::string_view line) {
    line_ = number;
    line = TrimRight(line);
    if (current_ >= 0) return Row(line);
    if (TrimLeft(line).empty() || line[0] == '#') return true;
    return Header(line);
  }

  bool Finish() {
    if (current_ >= 0) return Fail(header_line_, "glyph has fewer than 8 rows");
    return true;
  }

 private:
  bool Fail(int line, const std::string& message) {
    std::cerr << options_.input << ":" << line << ": error: " << message << "\n";
    return false;
  }

  bool Header(std::string_view line) {
    std::string_view rest = TrimLeft(line);
    if (!rest.starts_with("glyph") || (rest.size() > 5 && rest[5] != ' ' && rest[5] != '\t'))
      return Fail(line_, "expected \"glyph CODE [name]\", a comment or a blank line");
    rest = TrimLeft(rest.substr(5));
    const size_t code_end = rest.find_first_of(" \t");
    const std::string_view code_text = rest.substr(0, code_end);
    long code = 0;
    if (!ParseNumber(code_text, code))
      return Fail(line_, "glyph code \"" + std::string(code_text) + "\" is not a number");
    if (code < options_.first || code >= options_.first + options_.count) {
      std::ostringstream out;
      out << "glyph code " << code << " outside " << options_.first << ".."
          << options_.first + options_.count - 1;
      return Fail(line_, out.str());
    }
    Glyph& glyph = glyphs_[code - options_.first];
    if (glyph.present) {
      std::ostringstream out;
      out << "glyph code " << code << " given twice";
      return Fail(line_, out.str());
    }
    glyph.present = true;
    glyph.name =
        code_end == std::string_view::npos ? "" : std::string(TrimLeft(rest.substr(code_end)));
    current_ = code - options_.first;
    header_line_ = line_;
    rows_ = 0;
    return true;
  }

  bool Row(std::string_view line) {
    if (line.empty()) return true;
    if (TrimLeft(line).starts_with("glyph"))
      return Fail(header_line_, "glyph has fewer than 8 rows");
    if (line.size() != kRows)
      return Fail(line_, "row of " + std::to_string(line.size()) + " characters, expected 8");
    uint8_t bits = 0;
    for (int i = 0; i < kRows; ++i) {
      if (line[i] == '#')
        bits |= static_cast<uint8_t>(0x80 >> i);
      else if (line[i] != '.')
        return Fail(line_, std::string("row character '") + line[i] + "' is neither '#' nor '.'");
    }
    glyphs_[current_].rows[rows_++] = bits;
    if (rows_ == kRows) current_ = -1;
    return true;
  }

  const Options& options_;
  std::vector<Glyph>& glyphs_;
  int line_ = 0;
  int header_line_ = 0;
  long current_ = -1;
  int rows_ = 0;
};

std::string Hex(long value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*lX", digits, value);
  return buffer;
}

std::string Render(const Options& options, const std::vector<Glyph>& glyphs) {
  const long size = options.count * kRows;
  std::string base = options.input.substr(options.input.find_last_of('/') + 1);
  std::ostringstream out;
  out << "// Generated by glyphc from " << base << "; edit the source, not this file.\n"
      << "#include <cstdint>\n\n"
      << "extern const uint8_t " << options.symbol << "[" << size << "];\n"
      << "const uint8_t " << options.symbol << "[" << size << "] = {\n";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& glyph = glyphs[i];
    out << "    ";
    for (int r = 0; r < kRows; ++r) out << Hex(glyph.rows[r], 2) << ", ";
    out << "// " << Hex(options.first + static_cast<long>(i), 2);
    // A backslash at the end of a comment would splice the next line into it.
    if (!glyph.name.empty())
      out << " " << glyph.name << (glyph.name.back() == '\\' ? " (backslash)" : "");
    out << "\n";
  }
  out << "};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  std::ifstream in(options.input, std::ios::binary);
  if (!in) {
    std::cerr << options.input << ": error: cannot open\n";
    return 1;
  }
  std::vector<Glyph> glyphs(static_cast<size_t>(options.count));
  Parser parser(options, glyphs);
  std::string line;
  int number = 0;
  while (std::getline(in, line))
    if (!parser.Line(++number, line)) return 1;
  if (!parser.Finish()) return 1;

  // Write through a temporary, so a failed run never leaves a half file that
  // a later build would take as up to date.
  const std::string text = Render(options, glyphs);
  const std::string temporary = options.output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::cerr << options.output << ": error: cannot write\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), options.output.c_str()) != 0) {
    std::cerr << options.output << ": error: cannot write\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
