// The voice driver's reader of Creative Voice Files, on small files made by
// hand: every block kind, repeat loops and their breaks, bad headers, files
// cut short and failing reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/kit.h"
#include "sound/voc_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds voice files in memory and compares what the reader hands out with a short text. A header
// and blocks are appended to a byte vector, which a Memory object serves through read and seek
// callbacks in place of a file. Play starts the reader, asks for pieces until the end or an error
// and writes each one down as text. The tests therefore differ mainly in the bytes they build, the
// buffer size and the moment a loop is broken.
Bytes Header(uint16_t version = 0x010A) {
  std::string sig = "Creative Voice File\x1A";
  Bytes b(sig.begin(), sig.end());
  // For version 0x010A the complement is 0xFEF5, and adding 0x1234 gives 0x1129 in 16 bits.
  uint16_t check = static_cast<uint16_t>(~version + 0x1234);
  for (uint16_t v : {uint16_t{26}, version, check}) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  return b;
}

// The length is three bytes, lowest first, and counts only the info, not the type or itself.
void Block(Bytes& b, uint8_t type, const Bytes& info) {
  b.push_back(type);
  b.push_back(static_cast<uint8_t>(info.size()));
  b.push_back(static_cast<uint8_t>(info.size() >> 8));
  b.push_back(static_cast<uint8_t>(info.size() >> 16));
  b.insert(b.end(), info.begin(), info.end());
}

// The info starts with the time constant and a 0 for unpacked 8-bit samples. The samples count up
// from first, so a lost or repeated one shows.
Bytes Sound(uint8_t tc, int samples, uint8_t first = 1) {
  Bytes info = {tc, 0};
  for (int i = 0; i < samples; ++i) info.push_back(static_cast<uint8_t>(first + i));
  return info;
}

struct Memory {
  Bytes bytes;
  size_t pos = 0;
  size_t fail_after = SIZE_MAX;  // reads fail once this many bytes are read
};

// Reaching the end is no failure: the read succeeds with got at 0. The limit is tested only before
// a read, so one that starts below fail_after is served in full.
bool MemoryRead(void* context, uint8_t* buffer, uint32_t count, uint32_t& got, uint16_t& error) {
  auto* m = static_cast<Memory*>(context);
  if (m->pos >= m->fail_after) {
    error = 30;
    return false;
  }
  // The inner min keeps the subtraction from wrapping to a huge count if a seek went past the end.
  got = static_cast<uint32_t>(
      std::min<size_t>(count, m->bytes.size() - std::min(m->pos, m->bytes.size())));
  std::copy_n(m->bytes.begin() + static_cast<long>(m->pos), got, buffer);
  m->pos += got;
  return true;
}

bool MemorySeek(void* context, uint32_t offset, uint16_t&) {
  static_cast<Memory*>(context)->pos = offset;
  return true;
}

// What the reader hands out, piece by piece, as text: "S165:3" three samples
// at time constant 165, "Z165:10" ten samples of silence, "L" marks a piece
// inside a loop, "E" the end, "!6/0" an error and its DOS code.
struct Played {
  std::string pieces;
  std::vector<uint8_t> samples;
};

// break_after is the number of pieces handed out before the loop is broken; -1 matches no round. A
// failed VocStart is written like a failed piece, so both kinds of error compare the same way.
Played Play(Memory& m, uint32_t capacity = 4096, int break_after = -1, uint16_t break_mode = 0) {
  VocSource source{&m, MemoryRead, MemorySeek};
  VocReader reader;
  uint16_t dos = 0;
  Played out;
  uint16_t r = VocStart(reader, source, dos);
  if (r != 0) {
    out.pieces = "!" + std::to_string(r) + "/" + std::to_string(dos);
    return out;
  }
  std::vector<uint8_t> buffer(capacity);
  // The limit ends a run that would go on for ever, and the dots added after it make the
  // comparison fail.
  for (int n = 0; n < 50; ++n) {
    if (n == break_after) VocBreakLoop(reader, break_mode);
    VocPiece p = VocNext(reader, buffer.data(), capacity);
    if (!out.pieces.empty()) out.pieces += " ";
    switch (p.kind) {
      case VocPieceKind::kSamples:
        out.pieces += (p.in_loop ? "LS" : "S") + std::to_string(p.time_constant) + ":" +
                      std::to_string(p.length);
        // Only sample pieces fill the buffer; silence has just a length.
        out.samples.insert(out.samples.end(), buffer.begin(), buffer.begin() + p.length);
        break;
      case VocPieceKind::kSilence:
        out.pieces += (p.in_loop ? "LZ" : "Z") + std::to_string(p.time_constant) + ":" +
                      std::to_string(p.length);
        break;
      case VocPieceKind::kEnd:
        out.pieces += "E";
        return out;
      case VocPieceKind::kError:
        out.pieces += "!" + std::to_string(p.error) + "/" + std::to_string(p.dos_error);
        return out;
    }
  }
  out.pieces += " ...";
  return out;
}

TEST(VocReader, BlockKinds) {
  // Silence stores its length less one, so 9 plays 10. The extended block's word 0xA600 has 0xA6,
  // or 166, on top, and that overrides the 100 of the next block. 0x5622 is 22050 Hz, and 256 -
  // 1000000 / 22050 is about 210.6, hence 211; the one sample follows 12 bytes of fields.
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, Bytes>> blocks;
    bool terminator;
    const char* expected;
  } cases[] = {
      {"sound data", {{1, Sound(165, 3)}}, true, "S165:3 E"},
      {"the end of the file ends it too", {{1, Sound(165, 3)}}, false, "S165:3 E"},
      {"continuation keeps the rate", {{1, Sound(156, 2)}, {2, {9, 9}}}, true, "S156:2 S156:2 E"},
      {"silence", {{3, {9, 0, 131}}}, true, "Z131:10 E"},
      {"marker and text take no time",
       {{4, {1, 0}}, {5, {'h', 'i', 0}}, {1, Sound(165, 1)}},
       true,
       "S165:1 E"},
      {"unknown kinds are skipped", {{42, {1, 2, 3}}, {1, Sound(165, 1)}}, true, "S165:1 E"},
      {"extended gives the next block its rate",
       {{8, {0x00, 0xA6, 0, 0}}, {1, Sound(100, 2)}},
       true,
       "S166:2 E"},
      {"new sound data at 22050 Hz",
       {{9, {0x22, 0x56, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0, 7}}},
       true,
       "S211:1 E"},
      {"packed samples cannot be played", {{1, {165, 1, 7, 7}}}, true, "!6/0"},
      {"16-bit samples cannot be played",
       {{9, {0x22, 0x56, 0, 0, 16, 1, 4, 0, 0, 0, 0, 0, 7, 7}}},
       true,
       "!6/0"},
      {"stereo cannot be played", {{8, {0x00, 0xA6, 0, 1}}, {1, Sound(100, 2)}}, true, "!6/0"},
      {"a block too short for its kind", {{3, {9}}}, true, "!6/0"},
  };
  for (const Case& c : cases) {
    Memory m{Header()};
    for (const auto& [type, info] : c.blocks) Block(m.bytes, type, info);
    if (c.terminator) m.bytes.push_back(0);
    EXPECT_EQ(Play(m).pieces, c.expected) << c.name;
  }
}

TEST(VocReader, SamplesComeThroughInPiecesOfTheBuffersSize) {
  Memory m{Header()};
  Block(m.bytes, 1, Sound(165, 10, 20));
  m.bytes.push_back(0);
  // Ten samples through a buffer of 4 come as 4, 4 and 2, and the values must run on across the
  // borders.
  Played p = Play(m, 4);
  EXPECT_EQ(p.pieces, "S165:4 S165:4 S165:2 E");
  ASSERT_EQ(p.samples.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p.samples[i], 20 + i);
}

TEST(VocReader, BadHeadersAreRefused) {
  // The signature fills bytes 0 to 18 and its mark byte 19; the data offset is at 20, the version
  // at 22 and the check word at 24. A data offset of 10 would point back into the signature.
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  } cases[] = {{"signature", 0, 'c'},
               {"end-of-file mark", 19, 0},
               {"check word", 24, 0},
               {"data offset inside the header", 20, 10}};
  for (const Case& c : cases) {
    Memory m{Header()};
    Block(m.bytes, 1, Sound(165, 3));
    m.bytes[c.at] = c.value;
    EXPECT_EQ(Play(m).pieces, "!2/0") << c.name;
  }
  Memory short_file{Header()};
  short_file.bytes.resize(20);
  EXPECT_EQ(Play(short_file).pieces, "!2/0");
  // Header works out the check word for this version too, so only the version differs from the
  // other files.
  Memory version_120{Header(0x0114)};
  Block(version_120.bytes, 1, Sound(165, 1));
  EXPECT_EQ(Play(version_120).pieces, "S165:1 E");
}

TEST(VocReader, FilesCutShortAndFailingReads) {
  Memory cut{Header()};
  Block(cut.bytes, 1, Sound(165, 8));
  cut.bytes.resize(cut.bytes.size() - 3);
  EXPECT_EQ(Play(cut).pieces, "S165:5 E");  // what is there plays, then it ends

  Memory failing{Header()};
  Block(failing.bytes, 1, Sound(165, 8));
  // The last 2 are the time constant and packing byte, so the read that fails is the one for
  // samples. The 30 is the code MemoryRead sets.
  failing.fail_after = 26 + 4 + 2;  // the header and the block's head read
  EXPECT_EQ(Play(failing).pieces, "!3/30");

  Memory failing_header{Header()};
  failing_header.fail_after = 0;
  EXPECT_EQ(Play(failing_header).pieces, "!3/30");
}

// One sound before the loop, one inside and a silence after it make each part recognisable. The
// silence stores length 0, which is one sample.
Bytes LoopFile(uint16_t count) {
  Bytes b = Header();
  Block(b, 1, Sound(165, 2));
  Block(b, 6, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)});
  Block(b, 1, Sound(156, 1));
  Block(b, 7, {});
  Block(b, 3, {0, 0, 165});
  b.push_back(0);
  return b;
}

TEST(VocReader, RepeatLoops) {
  // The count is of repeats, so 2 means three passes. In the endless cases the pieces before the
  // break include the sound ahead of the loop: 4 pieces are that sound and three passes, 3 pieces
  // that sound and two.
  struct Case {
    const char* name;
    uint16_t count;
    int break_after;
    uint16_t mode;
    const char* expected;
  } cases[] = {
      {"count 0 plays once", 0, -1, 0, "S165:2 LS156:1 Z165:1 E"},
      {"count 2 plays three times", 2, -1, 0, "S165:2 LS156:1 LS156:1 LS156:1 Z165:1 E"},
      {"endless, left at the end of a pass", 0xFFFF, 4, 0,
       "S165:2 LS156:1 LS156:1 LS156:1 Z165:1 E"},
      {"endless, left at once", 0xFFFF, 3, 1, "S165:2 LS156:1 LS156:1 Z165:1 E"},
  };
  for (const Case& c : cases) {
    Memory m{LoopFile(c.count)};
    EXPECT_EQ(Play(m, 4096, c.break_after, c.mode).pieces, c.expected) << c.name;
  }
}

TEST(VocReader, AnEndlessLoopWithoutSoundEnds) {
  // The loop holds only a marker, so no pass yields a piece. The reader has to notice this and go
  // on behind the loop, or VocNext would not return.
  Memory m{Header()};
  Block(m.bytes, 6, {0xFF, 0xFF});
  Block(m.bytes, 4, {1, 0});
  Block(m.bytes, 7, {});
  Block(m.bytes, 1, Sound(165, 1));
  m.bytes.push_back(0);
  EXPECT_EQ(Play(m).pieces, "S165:1 E");
}

// The break falls inside a block, so the reader must pass over unread samples as well as whole
// blocks, and the piece after the loop no longer carries the loop mark.
TEST(VocReader, LeavingALoopAtOnceSkipsTheRestOfThePass) {
  Bytes b = Header();
  Block(b, 6, {0xFF, 0xFF});
  Block(b, 1, Sound(165, 6));
  Block(b, 1, Sound(156, 1));
  Block(b, 7, {});
  Block(b, 1, Sound(131, 1));
  b.push_back(0);
  Memory m{b};
  // After the first 4 samples of the pass: the 2 left and the next block go.
  EXPECT_EQ(Play(m, 4, 1, 1).pieces, "LS165:4 S131:1 E");
}

}  // namespace
