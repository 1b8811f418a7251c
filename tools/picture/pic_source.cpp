#include "tools/picture/pic_source.h"

#include <strings.h>

#include <cstdio>
#include <optional>

#include "pictures/picture_format.h"

namespace pic {

// The index is the colour byte stored in a record. ParseColour turns a name into its index and
// RecordLine prints the name at that index, so reordering entries changes the meaning of existing
// sources.
const char* const kColourNames[16] = {"black",    "blue",         "green",      "cyan",
                                      "red",      "magenta",      "brown",      "lightgray",
                                      "darkgray", "lightblue",    "lightgreen", "lightcyan",
                                      "lightred", "lightmagenta", "yellow",     "white"};
// Indexed by the pattern byte, like the colours. The length 13 is repeated in ParsePattern and as
// the check against 12 in RecordLine; all three must agree.
const char* const kPatternNames[13] = {"empty",   "solid",     "line",  "ltslash", "slash",
                                       "bkslash", "ltbkslash", "hatch", "xhatch",  "interleave",
                                       "widedot", "closedot",  "user"};

namespace {

constexpr uint8_t kStart = RecordStart;
constexpr uint8_t kEnd = EndMark;
// The reader would take larger values, but only with low bytes of 100 and
// more, and a low byte of 125 would end a point list.
constexpr int kMaxValue = kPair100MaxWritten;
// Used when compiling and again when walking, so a polygon accepted from source is not refused for
// its point count by RecordLength.
constexpr size_t kMaxPolygonPoints = kPointBufferSize;
constexpr size_t kMaxTextBytes = kTextMaxBytes;
// Hebrew letters alef .. tav (U+05D0 .. U+05EA) are the codes 0x80 .. 0x9A.
constexpr uint32_t kAlef = 0x5D0, kTav = 0x5EA;
constexpr uint8_t kFirstLetterCode = 0x80;

// ---------------------------------------------------------------------------
// Reading the source

struct Token {
  std::string text;
  // Keeps a quoted "5" distinct from a bare 5: the number, name and pair parsers refuse quoted
  // tokens, and ParseText refuses bare ones.
  bool quoted = false;
};

// Carries the current line number and the error message through the parsing helpers. Compile
// advances the number before each line is tokenized, so messages count from 1.
struct LineReader {
  int line_number = 0;
  std::string error;

  // Always returns false, so a parser can report and leave in one statement. Callers stop at the
  // first false, which keeps a later message from replacing the first.
  bool Fail(const std::string& what) {
    error = "line " + std::to_string(line_number) + ": " + what;
    return false;
  }
};

// Splits a line into words and one quoted string, dropping the comment. A '#'
// inside quotes belongs to the text.
bool Tokenize(LineReader& r, std::string_view line, std::vector<Token>& tokens) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i];
        // A backslash takes the next character with it, so \" does not close the text. Both
        // characters stay in the token, because ParseText resolves the escapes later.
        if (q == '\\' && i + 1 < line.size()) {
          t.text.push_back(q);
          t.text.push_back(line[i + 1]);
          i += 2;
        } else if (q == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.text.push_back(q);
          ++i;
        }
      }
      if (!closed) return r.Fail("the text has no closing \"");
      // Without this check "a"b would quietly become two tokens. A comment may still follow the
      // closing quote directly.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        return r.Fail("something follows the closing \" of the text without a space");
      tokens.push_back(std::move(t));
    } else {
      Token t;
      // A word also ends at a quote or a '#', so neither needs a space before it: 5"x" gives the
      // word 5 and then the quoted x.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#' && line[i] != '"')
        t.text.push_back(line[i++]);
      tokens.push_back(std::move(t));
    }
  }
  return true;
}

// Accepts digits only, with no sign or spaces. The caller checks the upper limit.
std::optional<long> ParseWhole(std::string_view s) {
  // Nine digits give at most 999999999, which fits even a 32-bit long, so the loop cannot
  // overflow. Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return std::nullopt;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Both limits are inclusive. v is written only on success, so callers may leave it uninitialised
// as long as they stop on false.
bool ParseNumber(LineReader& r, const Token& t, const char* what, long low, long high, long& v) {
  auto n = t.quoted ? std::nullopt : ParseWhole(t.text);
  if (!n || *n < low || *n > high)
    return r.Fail(std::string(what) + " must be a whole number " + std::to_string(low) + ".." +
                  std::to_string(high) + ", not '" + t.text + "'");
  v = *n;
  return true;
}

// Takes either the number or the name, ignoring case: for a colour, "4", "red" and "RED" all give
// 4. The error text quotes names[1], so a table needs at least two entries.
bool ParseNamed(LineReader& r, const Token& t, const char* what, const char* const* names,
                int count, uint8_t& v) {
  if (!t.quoted) {
    // A number outside the table is not refused here; it falls through to the names, matches none
    // and ends in the common error message.
    if (auto n = ParseWhole(t.text); n && *n < count) {
      v = static_cast<uint8_t>(*n);
      return true;
    }
    for (int i = 0; i < count; ++i)
      if (strcasecmp(t.text.c_str(), names[i]) == 0) {
        v = static_cast<uint8_t>(i);
        return true;
      }
  }
  return r.Fail(std::string(what) + " must be 0.." + std::to_string(count - 1) +
                " or a name such as " + names[1] + ", not '" + t.text + "'");
}

bool ParseColour(LineReader& r, const Token& t, uint8_t& v) {
  return ParseNamed(r, t, "a colour", kColourNames, 16, v);
}

bool ParsePattern(LineReader& r, const Token& t, uint8_t& v) {
  return ParseNamed(r, t, "a fill pattern", kPatternNames, 13, v);
}

// Stores the value in base 100, low part first: 1234 becomes the bytes 34, 12. The high byte holds
// at most 255, hence the limit 25599 (99, 255), which callers must check beforehand because the
// casts would silently cut off more.
void PutPair100(std::vector<uint8_t>& out, long v) {
  out.push_back(static_cast<uint8_t>(v % 100));
  out.push_back(static_cast<uint8_t>(v / 100));
}

// "a,b" as two picture numbers.
bool ParsePair(LineReader& r, const Token& t, const char* what, std::vector<uint8_t>& out) {
  size_t comma = t.text.find(',');
  std::optional<long> a, b;
  if (!t.quoted && comma != std::string::npos) {
    // Splits at the first comma. In "1,2,3" the second half is "2,3", which ParseWhole refuses
    // because of its comma.
    a = ParseWhole(std::string_view(t.text).substr(0, comma));
    b = ParseWhole(std::string_view(t.text).substr(comma + 1));
  }
  // A token that is quoted or has no comma leaves a and b empty and fails here too. Nothing is
  // appended until both halves are known to be good.
  if (!a || !b || *a > kMaxValue || *b > kMaxValue)
    return r.Fail(std::string(what) + " must be written x,y with whole numbers 0..25599, not '" +
                  t.text + "'");
  PutPair100(out, *a);
  PutPair100(out, *b);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text between the quotes, escapes and Hebrew letters resolved.
bool ParseText(LineReader& r, const Token& t, std::vector<uint8_t>& out) {
  if (!t.quoted) return r.Fail("the text must be written in double quotes");
  const std::string& s = t.text;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\') {
      char e = i + 1 < s.size() ? s[i + 1] : '\0';
      if (e == '"' || e == '\\') {
        bytes.push_back(static_cast<uint8_t>(e));
        i += 2;
      } else if (e == 'x' && i + 3 < s.size() && HexDigit(s[i + 2]) >= 0 &&
                 HexDigit(s[i + 3]) >= 0) {
        bytes.push_back(static_cast<uint8_t>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3])));
        i += 4;
      } else {
        return r.Fail("unknown escape in the text (use \\\" \\\\ or \\xNN)");
      }
    } else if (c >= 0x20 && c < 0x7F) {
      bytes.push_back(c);
      // The next branch decodes a two-byte UTF-8 sequence, five bits from the first byte and six
      // from the second. Alef is D7 90: 0x17 << 6 | 0x10 = 0x5D0, which is stored as 0x80.
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size() &&
               (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      if (cp < kAlef || cp > kTav)
        return r.Fail("the text may hold ASCII and Hebrew letters only (or \\xNN)");
      bytes.push_back(static_cast<uint8_t>(kFirstLetterCode + (cp - kAlef)));
      i += 2;
    } else {
      return r.Fail("the text may hold ASCII and Hebrew letters only (or \\xNN)");
    }
  }
  // Runs on the resolved bytes, so it catches \x7D as well as a plain '}'. Either would make the
  // walker end the record in the middle of the text.
  for (uint8_t b : bytes)
    if (b == kEnd) return r.Fail("the text cannot hold '}' (byte 125 ends a text)");
  // Measures encoded bytes, not source characters: a Hebrew letter or a \xNN counts as one.
  if (bytes.size() > kMaxTextBytes)
    return r.Fail("the text is " + std::to_string(bytes.size()) + " bytes long; at most " +
                  std::to_string(kMaxTextBytes));
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

// n includes the record word itself, so "circle COLOUR x,y R" is 4.
bool CountIs(LineReader& r, const std::vector<Token>& tokens, size_t n, const char* usage) {
  if (tokens.size() == n) return true;
  return r.Fail(std::string("expected: ") + usage);
}

// Appends one record to out. Needs at least one token, the first unquoted, as Compile ensures. On
// failure out may already hold the start of the record, so the caller must discard it.
bool CompileRecord(LineReader& r, const std::vector<Token>& tokens, std::vector<uint8_t>& out) {
  const std::string& word = tokens[0].text;
  uint8_t colour = 0, fill = 0, pattern = 0;
  if (word == "polyline") {
    const char* usage = "polyline COLOUR x,y [x,y ...]";
    if (tokens.size() < 3) return r.Fail(std::string("expected: ") + usage);
    if (!ParseColour(r, tokens[1], colour)) return false;
    out.insert(out.end(), {kStart, PolylineRecord, colour});
    // Each point adds four bytes, x before y. The low byte of x stays below 100, so the first byte
    // of a point cannot be mistaken for the end mark that closes the list.
    for (size_t i = 2; i < tokens.size(); ++i)
      if (!ParsePair(r, tokens[i], "a point", out)) return false;
    out.push_back(kEnd);
  } else if (word == "circle") {
    if (!CountIs(r, tokens, 4, "circle COLOUR x,y R")) return false;
    long radius;
    if (!ParseColour(r, tokens[1], colour)) return false;
    out.insert(out.end(), {kStart, CircleRecord, colour});
    if (!ParsePair(r, tokens[2], "the centre", out)) return false;
    if (!ParseNumber(r, tokens[3], "the radius", 0, kMaxValue, radius)) return false;
    PutPair100(out, radius);
    out.push_back(kEnd);
  } else if (word == "polygon") {
    const char* usage = "polygon OUTLINE FILL PATTERN x,y x,y x,y ...";
    // Seven tokens are the word, two colours, the pattern and three points; the point count is
    // therefore the token count less 4.
    if (tokens.size() < 7) return r.Fail(std::string(usage) + " (at least three points)");
    if (tokens.size() - 4 > kMaxPolygonPoints)
      return r.Fail("a polygon has at most " + std::to_string(kMaxPolygonPoints) + " points, not " +
                    std::to_string(tokens.size() - 4));
    if (!ParseColour(r, tokens[1], colour) || !ParseColour(r, tokens[2], fill) ||
        !ParsePattern(r, tokens[3], pattern))
      return false;
    out.insert(out.end(), {kStart, FilledPolygonRecord, colour, fill, pattern});
    for (size_t i = 4; i < tokens.size(); ++i)
      if (!ParsePair(r, tokens[i], "a point", out)) return false;
    out.push_back(kEnd);
  } else if (word == "disc") {
    if (!CountIs(r, tokens, 6, "disc OUTLINE FILL PATTERN x,y R")) return false;
    long radius;
    if (!ParseColour(r, tokens[1], colour) || !ParseColour(r, tokens[2], fill) ||
        !ParsePattern(r, tokens[3], pattern))
      return false;
    // Colour, fill and pattern stand in the same places as in a polygon, and RecordLine reads both
    // records at those offsets.
    out.insert(out.end(), {kStart, FilledCircleRecord, colour, fill, pattern});
    if (!ParsePair(r, tokens[4], "the centre", out)) return false;
    if (!ParseNumber(r, tokens[5], "the radius", 0, kMaxValue, radius)) return false;
    PutPair100(out, radius);
    out.push_back(kEnd);
  } else if (word == "ellipse") {
    if (!CountIs(r, tokens, 4, "ellipse COLOUR x,y RX,RY")) return false;
    if (!ParseColour(r, tokens[1], colour)) return false;
    out.insert(out.end(), {kStart, EllipseRecord, colour});
    if (!ParsePair(r, tokens[2], "the centre", out)) return false;
    // The two semi-axes use the same x,y notation and encoding as a point, so ParsePair serves for
    // both.
    if (!ParsePair(r, tokens[3], "the semi-axes RX,RY", out)) return false;
    out.push_back(kEnd);
  } else if (word == "text") {
    if (!CountIs(r, tokens, 8, "text ANCHOR SIZE FONT DIR COLOUR x,y \"TEXT\"")) return false;
    long anchor, size, font, direction;
    if (!ParseNumber(r, tokens[1], "the anchor", 0, 1, anchor) ||
        !ParseNumber(r, tokens[2], "the size", 1, 10, size) ||
        !ParseNumber(r, tokens[3], "the font", 0, 0, font) ||
        !ParseNumber(r, tokens[4], "the direction", 0, 1, direction) ||
        !ParseColour(r, tokens[5], colour))
      return false;
    // The order of these bytes is fixed by RecordLine, which reads the anchor at 2, size at 3,
    // font at 4, direction at 5 and colour at 6, then the position at 7 and the text from 11.
    out.insert(out.end(),
               {kStart, TextRecord, static_cast<uint8_t>(anchor), static_cast<uint8_t>(size),
                static_cast<uint8_t>(font), static_cast<uint8_t>(direction), colour});
    if (!ParsePair(r, tokens[6], "the position", out)) return false;
    if (!ParseText(r, tokens[7], out)) return false;
    out.push_back(kEnd);
  } else {
    return r.Fail("unknown record '" + word +
                  "' (polyline circle polygon disc ellipse text bytes end noend)");
  }
  return true;
}

}  // namespace

// On failure the stream is left empty and error is set; on success error is not touched. An empty
// source is valid and gives a stream holding just the end mark.
bool Compile(std::string_view source, std::vector<uint8_t>& stream, std::string& error) {
  stream.clear();
  LineReader r;
  // Set by the words "end" and "noend" only. A value of 125 given through "bytes" does not count
  // as the end.
  bool ended = false, no_end = false;
  size_t start = 0;
  // The <= lets the last line through when it has no newline, and gives an empty source one blank
  // line. Setting start to one past the end then stops the loop.
  while (start <= source.size()) {
    size_t stop = source.find('\n', start);
    if (stop == std::string_view::npos) stop = source.size();
    std::string_view line = source.substr(start, stop - start);
    start = stop + 1;
    ++r.line_number;
    std::vector<Token> tokens;
    bool ok = Tokenize(r, line, tokens);
    if (ok && !tokens.empty()) {
      const Token& first = tokens[0];
      if (first.quoted) {
        ok = r.Fail("a line must start with a record word");
      } else if (first.text == "bytes") {
        // Raw values go into the stream without any check of record structure. This branch stands
        // before the test for the end, which is why "bytes" is still allowed after "end" or
        // "noend".
        if (tokens.size() < 2) ok = r.Fail("expected: bytes N [N ...]");
        for (size_t i = 1; ok && i < tokens.size(); ++i) {
          long b;
          ok = ParseNumber(r, tokens[i], "a byte", 0, 255, b);
          if (ok) stream.push_back(static_cast<uint8_t>(b));
        }
      } else if (first.text == "end" || first.text == "noend") {
        if (tokens.size() != 1)
          ok = r.Fail("'" + first.text + "' stands alone on its line");
        else if (ended || no_end)
          ok = r.Fail("the stream's end is given twice");
        else if (first.text == "end")
          ended = true, stream.push_back(kEnd);
        else
          no_end = true;
      } else if (ended || no_end) {
        ok = r.Fail("only 'bytes' may follow the end");
      } else {
        ok = CompileRecord(r, tokens, stream);
      }
    }
    if (!ok) {
      error = r.error;
      stream.clear();
      return false;
    }
    if (stream.size() > kMaxFileBytes + 1) break;  // refused below; no need to read on
  }
  // A source that names no end gets the mark added. "noend" exists to prevent that, so a stream
  // lacking its mark can be written as source.
  if (!ended && !no_end) stream.push_back(kEnd);
  // Checked after the mark is added, so the mark counts towards the limit. The message says "or
  // more" because the loop may have stopped before reading the whole source.
  if (stream.size() > kMaxFileBytes) {
    error = "the picture is " + std::to_string(stream.size()) +
            " bytes or more; a picture file holds at most " + std::to_string(kMaxFileBytes);
    stream.clear();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Walking a stream

namespace {

// The length of the record at p, stepping as the interpreter does; nullopt
// where the interpreter would stop with a failure.
std::optional<size_t> RecordLength(const std::vector<uint8_t>& s, size_t p) {
  size_t n = s.size();
  // Compares against the space left instead of adding at and bytes, so a large offset cannot wrap
  // around and pass.
  auto has = [&](size_t at, size_t bytes) { return at <= n && bytes <= n - at; };
  // Three bytes guarantee that the type byte can be read, both in the switch below and by
  // WalkRecords when it stores the record.
  if (!has(p, 3) || s[p] != kStart) return std::nullopt;
  // Measures a list of four-byte points up to and including its end mark; the result counts from
  // p, so the head is included. limit_offset is a position in the whole stream, not within the
  // record.
  auto point_list = [&](size_t at, size_t limit_points,
                        size_t limit_offset) -> std::optional<size_t> {
    for (size_t k = 0;; ++k) {
      if (!has(at, 1)) return std::nullopt;
      // The mark is looked for before the limits, so a list with exactly limit_points points still
      // passes. Just the first byte of each point is tested: an x of 12534 is stored as 34, 125,
      // and that 125 is stepped over.
      if (s[at] == kEnd) return at + 1 - p;
      if (k >= limit_points || at > limit_offset || !has(at, 4)) return std::nullopt;
      at += 4;
    }
  };
  switch (s[p + 1]) {
    case PolylineRecord:
      if (!has(p, kPolylineHeadBytes)) return std::nullopt;
      return point_list(p + kPolylineHeadBytes, SIZE_MAX, kLastPolylinePoint);
    case CircleRecord:
      // Records of fixed size are measured by length alone. Their closing byte is not looked at
      // here; RecordLine checks it before choosing a readable form.
      return has(p, kCircleRecordBytes) ? std::optional<size_t>(kCircleRecordBytes) : std::nullopt;
    case FilledPolygonRecord:
      if (!has(p, kPolygonHeadBytes)) return std::nullopt;
      return point_list(p + kPolygonHeadBytes, kMaxPolygonPoints, SIZE_MAX);
    case FilledCircleRecord:
    case EllipseRecord:
      static_assert(kFilledCircleRecordBytes == kEllipseRecordBytes);
      return has(p, kEllipseRecordBytes) ? std::optional<size_t>(kEllipseRecordBytes)
                                         : std::nullopt;
    case TextRecord: {
      // The search starts after the head, so a 125 among the head's bytes does not end the text.
      // As with points, the mark is tested before the limit, and a text of exactly kMaxTextBytes
      // passes.
      for (size_t at = p + kTextHeadBytes, taken = 0;; ++at, ++taken) {
        if (!has(at, 1)) return std::nullopt;
        if (s[at] == kEnd) return at + 1 - p;
        if (taken == kMaxTextBytes) return std::nullopt;
      }
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// Records are found back to back from offset 0. complete becomes true only if an end mark stands
// where a record would begin; if the data runs out or a record cannot be measured, the records
// found so far are still returned.
Walk WalkRecords(const std::vector<uint8_t>& stream) {
  Walk walk;
  size_t p = 0;
  while (p < stream.size()) {
    if (stream[p] == kEnd) {
      walk.complete = true;
      walk.end_mark = p;
      return walk;
    }
    auto length = RecordLength(stream, p);
    if (!length) return walk;
    walk.records.push_back({p, *length, stream[p + 1]});
    p += *length;
  }
  return walk;
}

// ---------------------------------------------------------------------------
// Writing the source

namespace {

struct RecordView {
  const uint8_t* b;
  size_t length;
};

// A low byte of 100 or more has a second spelling: 150, 2 and 50, 3 both mean 350, and PutPair100
// writes the latter. Such a pair goes out as raw bytes so the original spelling is kept.
bool Pair100Canonical(const uint8_t* at) {
  return at[0] < 100;
}
int Pair100Value(const uint8_t* at) {
  return at[0] + 100 * at[1];
}
std::string PairText(const uint8_t* at) {
  return std::to_string(Pair100Value(at)) + "," + std::to_string(Pair100Value(at + 2));
}

// count is in points, each two pairs of two bytes. The caller must know that 4 * count bytes are
// there.
bool PointsCanonical(const uint8_t* first, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!Pair100Canonical(first + 4 * i) || !Pair100Canonical(first + 4 * i + 2)) return false;
  return true;
}

// Writes the two-byte form only, so cp must lie in 0x80..0x7FF. The Hebrew letters do: 0x5D0
// becomes D7 90.
void AppendUtf8(std::string& out, uint32_t cp) {
  out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
  out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

// The reverse of ParseText. Quotes and backslashes are escaped, the codes 0x80..0x9A become Hebrew
// letters, and other bytes outside printable ASCII become \xNN, such as \x9B.
std::string QuotedText(const uint8_t* bytes, size_t count) {
  std::string out = "\"";
  for (size_t i = 0; i < count; ++i) {
    uint8_t c = bytes[i];
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (c >= kFirstLetterCode && c <= kFirstLetterCode + (kTav - kAlef)) {
      AppendUtf8(out, kAlef + (c - kFirstLetterCode));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

// The source line of a record, or "" when it has no canonical form.
std::string RecordLine(const uint8_t* b, size_t length) {
  auto colour_ok = [](uint8_t c) { return c < 16; };
  auto colour = [](uint8_t c) { return std::string(kColourNames[c]); };
  switch (b[1]) {
    case PolylineRecord: {
      // Four bytes are not points: start, type, colour and end mark. A record of 12 bytes thus has
      // 2 points.
      size_t points = (length - 4) / 4;
      if (!colour_ok(b[2]) || !PointsCanonical(b + 3, points)) return "";
      std::string line = "polyline " + colour(b[2]);
      for (size_t i = 0; i < points; ++i) line += " " + PairText(b + 3 + 4 * i);
      return line;
    }
    case CircleRecord:
      // The last byte is compared because "circle" compiles with an end mark there; a record
      // closed by another value has to be written as bytes to keep it.
      if (!colour_ok(b[2]) || !PointsCanonical(b + 3, 1) || !Pair100Canonical(b + 7) ||
          b[9] != kEnd)
        return "";
      return "circle " + colour(b[2]) + " " + PairText(b + 3) + " " +
             std::to_string(Pair100Value(b + 7));
    case FilledPolygonRecord: {
      // Six bytes surround the points, so a triangle takes 18. Fewer than three points go out as
      // bytes, because the "polygon" line requires three.
      size_t points = (length - 6) / 4;
      if (!colour_ok(b[2]) || !colour_ok(b[3]) || b[4] > 12 || points < 3 ||
          !PointsCanonical(b + 5, points))
        return "";
      std::string line = "polygon " + colour(b[2]) + " " + colour(b[3]) + " " + kPatternNames[b[4]];
      for (size_t i = 0; i < points; ++i) line += " " + PairText(b + 5 + 4 * i);
      return line;
    }
    case FilledCircleRecord:
      if (!colour_ok(b[2]) || !colour_ok(b[3]) || b[4] > 12 || !PointsCanonical(b + 5, 1) ||
          !Pair100Canonical(b + 9) || b[11] != kEnd)
        return "";
      return "disc " + colour(b[2]) + " " + colour(b[3]) + " " + kPatternNames[b[4]] + " " +
             PairText(b + 5) + " " + std::to_string(Pair100Value(b + 9));
    case EllipseRecord:
      if (!colour_ok(b[2]) || !PointsCanonical(b + 3, 2) || b[11] != kEnd) return "";
      return "ellipse " + colour(b[2]) + " " + PairText(b + 3) + " " + PairText(b + 7);
    case TextRecord:
      // These ranges mirror the ParseNumber limits in CompileRecord. If one side is widened alone,
      // text lines are either refused when compiled or needlessly written as bytes.
      if (b[2] > 1 || b[3] < 1 || b[3] > 10 || b[4] != 0 || b[5] > 1 || !colour_ok(b[6]) ||
          !PointsCanonical(b + 7, 1))
        return "";
      // The font is printed as a fixed 0, since the check above let no other value through. The
      // text is the record less its 11 head bytes and the end mark, hence length - 12.
      return "text " + std::to_string(b[2]) + " " + std::to_string(b[3]) + " 0 " +
             std::to_string(b[5]) + " " + colour(b[6]) + " " + PairText(b + 7) + " " +
             QuotedText(b + 11, length - 12);
    default:
      return "";
  }
}

// Writes up to 16 decimal values to a line, so 20 bytes give a line of 16 and one of 4. A count of
// zero writes nothing.
void BytesLines(std::string& out, const uint8_t* b, size_t count) {
  for (size_t i = 0; i < count; i += 16) {
    out += "bytes";
    for (size_t j = i; j < count && j < i + 16; ++j) out += " " + std::to_string(b[j]);
    out += "\n";
  }
}

}  // namespace

std::string Decompile(const std::vector<uint8_t>& stream) {
  std::string out;
  Walk walk = WalkRecords(stream);
  // Stays at the end of the last walked record. When the walk stops early, this is where the
  // undrawable rest begins.
  size_t p = 0;
  for (const Span& span : walk.records) {
    std::string line = RecordLine(stream.data() + span.offset, span.length);
    if (line.empty()) {
      // Notes in the output start with '#', so Tokenize drops them when the text is compiled
      // again.
      out += "# a record with no readable form\n";
      BytesLines(out, stream.data() + span.offset, span.length);
    } else {
      out += line + "\n";
    }
    p = span.offset + span.length;
  }
  if (walk.complete) {
    out += "end\n";
    // Data behind the mark is not walked for records, only carried over as bytes. They must follow
    // the "end" line, where Compile accepts nothing but "bytes".
    if (walk.end_mark + 1 < stream.size()) {
      out += "# bytes after the end mark\n";
      BytesLines(out, stream.data() + walk.end_mark + 1, stream.size() - walk.end_mark - 1);
    }
  } else {
    if (p < stream.size()) {
      out += "# the rest cannot be drawn\n";
      BytesLines(out, stream.data() + p, stream.size() - p);
    }
    // Without "noend" Compile would append an end mark that this stream does not have.
    out += "# the stream has no end mark\nnoend\n";
  }
  return out;
}

}  // namespace pic
