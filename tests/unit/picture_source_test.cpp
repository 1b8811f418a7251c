// The readable picture source: what each line compiles to, how bad lines are
// reported, and that decompiling gives back every file exactly.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/picture/pic_source.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compiled(const std::string& source) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(pic::Compile(source, out, error)) << source << ": " << error;
  return out;
}

TEST(PictureSource, RecordsCompileToTheirBytes) {
  // A coordinate or radius takes two bytes, the remainder by 100 and then the quotient: 347
  // becomes 47, 3, and 25599 becomes 99, 255, the largest that fits. 123 opens a record and 125
  // closes it; the last 125 is the end mark, which is added unless the source says noend. Hebrew
  // letters written in UTF-8 become single bytes from 0x80 up.
  struct Case {
    const char* source;
    Bytes expected;
  } cases[] = {
      {"", {125}},
      {"# only a comment\n\n   \n", {125}},
      {"polyline red 347,0", {123, 1, 4, 47, 3, 0, 0, 125, 125}},
      {"polyline 15 1,2 25599,99", {123, 1, 15, 1, 0, 2, 0, 99, 255, 99, 0, 125, 125}},
      {"circle LightCyan 100,50 30  # a comment", {123, 2, 11, 0, 1, 50, 0, 30, 0, 125, 125}},
      {"polygon black yellow hatch 1,1 2,2 3,3",
       {123, 3, 0, 14, 7, 1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3, 0, 125, 125}},
      {"disc white 4 closedot 90,90 45", {123, 4, 15, 4, 11, 90, 0, 90, 0, 45, 0, 125, 125}},
      {"ellipse brown 90,91 10,200", {123, 5, 6, 90, 0, 91, 0, 10, 0, 0, 2, 125, 125}},
      {"text 1 2 0 0 yellow 5,105 \"A#b\"",
       {123, 6, 1, 2, 0, 0, 14, 5, 0, 5, 1, 'A', '#', 'b', 125, 125}},
      {"text 0 1 0 1 7 0,0 \"\\\"\\\\\\x7F\"",
       {123, 6, 0, 1, 0, 1, 7, 0, 0, 0, 0, '"', '\\', 127, 125, 125}},
      {"text 1 1 0 0 white 0,0 \"\xD7\x90\xD7\xAA\xD7\x9A 1\"",  // alef, tav, final kaf
       {123, 6, 1, 1, 0, 0, 15, 0, 0, 0, 0, 0x80, 0x9A, 0x8A, ' ', '1', 125, 125}},
      {"text 1 1 0 0 white 0,0 \"\"", {123, 6, 1, 1, 0, 0, 15, 0, 0, 0, 0, 125, 125}},
      {"circle red 1,1 1\nend\nbytes 1 2 255", {123, 2, 4, 1, 0, 1, 0, 1, 0, 125, 125, 1, 2, 255}},
      {"bytes 123 9\nnoend", {123, 9}},
      {"noend", {}},
      {"polyline red 1,1\r\nend\r\n", {123, 1, 4, 1, 0, 1, 0, 125, 125}},
  };
  for (const Case& c : cases) EXPECT_EQ(Compiled(c.source), c.expected) << c.source;
}

TEST(PictureSource, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"circle red 1,1", "line 1: expected: circle COLOUR x,y R"},
      {"\n\nsquare red 1,1", "line 3: unknown record 'square'"},
      {"circle pink 1,1 5", "line 1: a colour must be 0..15"},
      {"circle 16 1,1 5", "line 1: a colour must be 0..15"},
      {"disc red red stripes 1,1 5", "line 1: a fill pattern must be 0..12"},
      {"circle red 1,25600 5", "line 1: the centre must be written x,y"},
      {"circle red 1,1 25600", "line 1: the radius must be a whole number 0..25599"},
      {"circle red 1;5 5", "line 1: the centre must be written x,y"},
      {"circle red -1,5 5", "line 1: the centre must be written x,y"},
      {"polyline red", "line 1: expected: polyline"},
      {"polygon red red solid 1,1 2,2", "line 1: polygon OUTLINE FILL PATTERN"},
      {"text 2 1 0 0 red 1,1 \"a\"", "line 1: the anchor must be a whole number 0..1"},
      {"text 1 0 0 0 red 1,1 \"a\"", "line 1: the size must be a whole number 1..10"},
      {"text 1 1 1 0 red 1,1 \"a\"", "line 1: the font must be a whole number 0..0"},
      {"text 1 1 0 0 red 1,1 a", "line 1: the text must be written in double quotes"},
      {"text 1 1 0 0 red 1,1 \"a", "line 1: the text has no closing \""},
      {"text 1 1 0 0 red 1,1 \"a}\"", "line 1: the text cannot hold '}'"},
      {"text 1 1 0 0 red 1,1 \"\\x7d\"", "line 1: the text cannot hold '}'"},
      {"text 1 1 0 0 red 1,1 \"\\q\"", "line 1: unknown escape"},
      {"text 1 1 0 0 red 1,1 \"\xC3\xA9\"", "line 1: the text may hold ASCII and Hebrew"},
      {"text 1 1 0 0 red 1,1 \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"",
       "line 1: the text is 42 bytes long; at most 41"},
      {"bytes 256", "line 1: a byte must be a whole number 0..255"},
      {"end\ncircle red 1,1 5", "line 2: only 'bytes' may follow the end"},
      {"end\nend", "line 2: the stream's end is given twice"},
      {"end\nnoend", "line 2: the stream's end is given twice"},
  };
  for (const Case& c : cases) {
    // The output starts with a byte in it, so the check below shows that a failed compile empties
    // it.
    Bytes out = {1};
    std::string error;
    EXPECT_FALSE(pic::Compile(c.source, out, error)) << c.source;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.source << " gave: " << error;
    EXPECT_TRUE(out.empty()) << c.source;
  }
}

TEST(PictureSource, PicturesOver16384BytesAreRefused) {
  std::string source;
  // Each line gives one byte and the source has no end line, so the compiler's own end mark is the
  // 16384th byte. One more line makes 16385 and is refused.
  for (int i = 0; i < 16383; ++i) source += "bytes 0\n";
  Bytes out;
  std::string error;
  EXPECT_TRUE(pic::Compile(source, out, error));  // 16383 bytes and the end mark
  EXPECT_EQ(out.size(), 16384u);
  EXPECT_FALSE(pic::Compile(source + "bytes 0\n", out, error));
  EXPECT_NE(error.find("at most 16384"), std::string::npos) << error;
}

void ExpectRoundTrip(const Bytes& stream, const std::string& what) {
  // The source is free to take any form, since only the bytes are compared. It is printed on
  // failure, to show how the stream was written out.
  std::string source = pic::Decompile(stream);
  Bytes back;
  std::string error;
  ASSERT_TRUE(pic::Compile(source, back, error)) << what << ": " << error << "\n" << source;
  EXPECT_EQ(back, stream) << what << "\n" << source;
}

TEST(PictureSource, DecompilingGivesBackAnyFile) {
  // The opening is the start byte, kind 3, outline, fill and pattern. With four bytes for each
  // point and the two closing bytes the stream is 6015 bytes long, well under the size limit, so
  // it is the number of points that is tried here.
  Bytes polygon_1502 = {123, 3, 1, 2, 1};
  for (int i = 0; i < 1502; ++i) polygon_1502.insert(polygon_1502.end(), {1, 0, 1, 0});
  polygon_1502.insert(polygon_1502.end(), {125, 125});
  struct Case {
    const char* what;
    Bytes stream;
  } cases[] = {
      {"empty", {}},
      {"the end mark alone", {125}},
      {"bytes after the end mark", {125, 125, 0, 123}},
      {"no end mark", {123, 2, 4, 1, 0, 1, 0, 1, 0, 125}},
      {"an odd closing byte", {123, 2, 4, 1, 0, 1, 0, 1, 0, 0, 125}},
      {"a low byte of 100", {123, 1, 4, 100, 0, 1, 0, 125, 125}},
      {"an unknown kind", {123, 9, 4, 1, 125}},
      {"a colour of 16", {123, 2, 16, 1, 0, 1, 0, 1, 0, 125, 125}},
      {"a pattern of 13", {123, 4, 1, 1, 13, 1, 0, 1, 0, 1, 0, 125, 125}},
      {"a two-point polygon", {123, 3, 1, 1, 1, 1, 0, 1, 0, 2, 0, 2, 0, 125, 125}},
      {"a text of size 0", {123, 6, 1, 0, 0, 0, 15, 0, 0, 0, 0, 'a', 125, 125}},
      {"a text with control and high bytes",
       {123, 6, 1, 1, 0, 0, 15, 0, 0, 0, 0, 9, 0, 0x9B, 0xFF, 0x80, '"', 125, 125}},
      {"a 42-byte text",
       [] {
         Bytes s = {123, 6, 1, 1, 0, 0, 15, 0, 0, 0, 0};
         s.insert(s.end(), 42, 'a');
         s.insert(s.end(), {125, 125});
         return s;
       }()},
      {"1502 polygon points", polygon_1502},
      {"a start byte alone", {123}},
      {"something else first", {0, 1, 2}},
  };
  for (const Case& c : cases) ExpectRoundTrip(c.stream, c.what);

  // And streams that are mostly well formed, with damage anywhere.
  uint32_t seed = 12345;
  // A small generator with a fixed seed: every run damages the streams in the same way, so the
  // index in a failure message is enough to find the case again. The multiplication wraps in 32
  // bits, and bits 16 to 30 are returned, giving 0 to 32767.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  // One record of each of the six kinds, so that damage can fall in any of them.
  Bytes good = Compiled(
      "polyline red 1,2 3,4 5,6\ncircle blue 10,10 5\npolygon 1 2 3 1,1 9,9 1,9\n"
      "disc 1 2 3 50,50 7\nellipse 4 20,20 3,4\ntext 1 1 0 0 red 5,5 \"hi\"\n");
  for (int i = 0; i < 2000; ++i) {
    Bytes s = good;
    // The loop counts from 0..3 down to 0, so one to four writes are made. They may hit the same
    // place or write the value already there, so some streams stay whole.
    for (int k = next() % 4; k >= 0; --k) s[next() % s.size()] = static_cast<uint8_t>(next() % 256);
    // About a third of the streams are also cut short, to anything from nothing to one byte less
    // than the full length.
    if (next() % 3 == 0) s.resize(next() % s.size());
    ExpectRoundTrip(s, "damaged stream " + std::to_string(i));
  }
}

TEST(PictureSource, WellFormedPicturesDecompileToReadableRecords) {
  std::string source =
      "polyline red 1,2 3,4\ncircle blue 10,10 5\npolygon black yellow hatch 1,1 9,9 1,9\n"
      "disc white lightred solid 50,50 7\nellipse brown 20,20 3,4\n"
      "text 0 2 0 1 green 5,5 \"a\\\"\xD7\x90\"\nend\n";
  EXPECT_EQ(pic::Decompile(Compiled(source)), source);
}

TEST(PictureSource, WalkFollowsTheInterpreter) {
  Bytes s = Compiled("polyline red 1,2 3,4\ntext 1 1 0 0 red 5,5 \"hi\"\ncircle blue 1,1 5");
  pic::Walk w = pic::WalkRecords(s);
  ASSERT_TRUE(w.complete);
  ASSERT_EQ(w.records.size(), 3u);
  // The polyline before it takes 12 bytes: start, kind and colour, two points of four bytes each,
  // and the closing byte.
  EXPECT_EQ(w.records[1].offset, 12u);
  EXPECT_EQ(w.records[1].kind, 6);
  // Start, kind and five settings make 7 bytes, the position 4, the two letters 2 and the closing
  // byte 1.
  EXPECT_EQ(w.records[1].length, 14u);
  EXPECT_EQ(w.end_mark, s.size() - 1);
  // Only the end mark goes; the three records are still whole, yet the walk must no longer call
  // the stream complete.
  s.pop_back();
  EXPECT_FALSE(pic::WalkRecords(s).complete);
}

}  // namespace
