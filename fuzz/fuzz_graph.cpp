// Random sequences of graphics calls with random, often wild, arguments. The
// framebuffer is a global of its own, so AddressSanitizer catches a write past
// it; images live in heap blocks of exactly ImageSize (or their header's) bytes,
// so a read past one is caught too. After every call the drawing state must
// still be in range, and at the end every pixel must be a colour number.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graph.h"

namespace {

// Turns the fuzzer's bytes into call arguments, front to back. It borrows the data and never
// fails: once the bytes run out every read gives zero, so a call begun on the last byte still gets
// all its arguments.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  int32_t Int32() {
    // Built up unsigned, since a top byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{Byte()} << (8 * i);
    return static_cast<int32_t>(v);
  }
  // Mostly near the screen, sometimes at the ends of the range.
  int Coordinate() {
    // Three bits choose the case, so five choices in eight land in -130..769: a word of 1000 gives
    // 1000 % 900 - 130 = -30. An exhausted input reads 0 here and so yields INT_MIN.
    switch (Byte() & 7) {
      case 0:
        return INT_MIN;
      case 1:
        return INT_MAX;
      case 2:
        return Int32();
      case 3:
        return static_cast<int16_t>(Word());
      default:
        return static_cast<int>(Word() % 900) - 130;
    }
  }
  // Five choices in eight give 0..255. The rest try INT_MAX, any 32-bit value and -255..0, as a
  // radius may arrive negative or far too large.
  int Radius() {
    switch (Byte() & 7) {
      case 0:
        return INT_MAX;
      case 1:
        return Int32();
      case 2:
        return -static_cast<int>(Byte());
      default:
        return Byte();
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Names the broken rule on stderr before aborting, since the abort alone would not tell which
// check failed.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_graph: %s\n", what);
    std::abort();
  }
}

// The setters are handed values outside these ranges on purpose, so this proves that none of them
// was stored. The pointer must stay the same because the final pixel scan reads through it.
void CheckState(const uint8_t* framebuffer) {
  Check(Framebuffer() == framebuffer, "framebuffer moved");
  Check(GetColor() <= 15, "colour out of range");
  FillSettingsType fill;
  GetFillSettings(fill);
  Check(fill.pattern >= 0 && fill.pattern <= UserFill && fill.color >= 0 && fill.color <= 15,
        "fill out of range");
  LineSettingsType line;
  GetLineSettings(line);
  Check(line.linestyle >= 0 && line.linestyle <= UserBitLn &&
            (line.thickness == NormWidth || line.thickness == ThickWidth),
        "line settings out of range");
  TextSettingsType text;
  GetTextSettings(text);
  Check(text.font == DefaultFont && text.direction >= 0 && text.direction <= VertDir &&
            text.charsize >= 1 && text.charsize <= 10 && text.horiz >= 0 && text.horiz <= 2 &&
            text.vert >= 0 && text.vert <= 2,
        "text settings out of range");
}

// Keeps a wild size from taking the memory: a 65535 by 65535 header alone would ask for 4294836229
// bytes, which still fits in 32 bits.
constexpr uint32_t kMaxBuffer = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  const uint8_t* framebuffer = Framebuffer();
  Input in(data, size);
  std::vector<uint8_t> saved;  // the last GetImage, exactly ImageSize bytes
  // Every round uses up at least the byte that picks the call, and 64 calls bound the time one
  // input can take.
  for (int calls = 0; calls < 64 && !in.empty(); ++calls) {
    switch (in.Byte() % 22) {
      case 0:
        SetColor(in.Word());
        break;
      case 1:
        // Styles 0..15 go past UserFill, so refused ones are tried too.
        SetFillStyle(in.Byte() % 16, in.Word());
        break;
      case 2: {
        uint8_t pattern[8];
        for (uint8_t& row : pattern) row = in.Byte();
        SetFillPattern(pattern, in.Word());

        break;
      }
      case 3:
        SetLineStyle(in.Byte() % 7, in.Word(), in.Byte() % 5);
        break;
      case 4:
        // One time in three the font is any word; sizes 0..13 overstep the 1..10 that CheckState
        // accepts at both ends.
        SetTextStyle(in.Byte() % 3 == 0 ? in.Word() : 0, in.Byte() % 3, in.Word() % 14);
        break;
      case 5:
        SetTextJustify(in.Byte() % 4, in.Byte() % 4);
        break;
      case 6:
        PutPixel(in.Coordinate(), in.Coordinate(), in.Word());
        break;
      case 7:
        Line(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
        break;
      case 8:
        Rectangle(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
        break;
      case 9:
        Bar(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
        break;
      case 10:
        Circle(in.Coordinate(), in.Coordinate(), in.Radius());
        break;
      case 11: {
        const int x = in.Coordinate(), y = in.Coordinate();
        const uint16_t start = in.Word(), end = in.Word();
        Ellipse(x, y, start, end, in.Radius(), in.Radius());
        break;
      }
      case 12:
        FillEllipse(in.Coordinate(), in.Coordinate(), in.Radius(), in.Radius());
        break;
      case 13: {
        const int x = in.Coordinate(), y = in.Coordinate();
        const uint16_t start = in.Word(), end = in.Word();
        PieSlice(x, y, start, end, in.Radius());
        break;
      }
      case 14: {
        // One polygon in eight may have up to 1599 points, the others at most 11.
        const int count = in.Byte() % 8 == 0 ? static_cast<int>(in.Word() % 1600) : in.Byte() % 12;
        std::vector<PointType> points(static_cast<size_t>(count));
        for (PointType& p : points)
          p = {static_cast<int16_t>(in.Word()), static_cast<int16_t>(in.Word())};
        // Now and then a count of -255..0 is passed instead. It never exceeds the points really
        // held, so a read past them is the callee's doing.
        const int passed = in.Byte() % 16 == 0 ? -static_cast<int>(in.Byte()) : count;
        FillPoly(passed, points.empty() ? nullptr : points.data());
        break;
      }
      case 15: {
        std::string text(in.Byte(), '\0');
        for (char& c : text) c = static_cast<char>(in.Byte());
        OutTextXY(in.Coordinate(), in.Coordinate(), text);
        // Holds for the empty string too: its width may be 0, its height may not.
        Check(TextWidth(text) >= 0 && TextHeight(text) > 0, "negative text size");
        break;
      }
      case 16: {
        const int x1 = in.Coordinate(), y1 = in.Coordinate(), x2 = in.Coordinate(),
                  y2 = in.Coordinate();
        const uint32_t bytes = ImageSize(x1, y1, x2, y2);
        // A refused size leaves the image saved earlier in place for later PutImage calls.
        if (bytes == 0 || bytes > kMaxBuffer) break;
        // 0xA5 is above 15, so a byte that GetImage leaves unwritten cannot pass for a colour
        // number.
        saved.assign(bytes, 0xA5);
        GetImage(x1, y1, x2, y2, saved.data());

        break;
      }
      case 17:
        if (!saved.empty()) PutImage(in.Coordinate(), in.Coordinate(), saved.data(), in.Byte() % 6);
        break;
      case 18: {
        // A foreign image: whatever its header says, the block holds just that.
        const uint16_t w = in.Word(), h = in.Word();
        // At least 4 even when a side is 0, so the header bytes written below always have room.
        const uint32_t bytes = 4u + uint32_t{w} * h;
        if (bytes > kMaxBuffer) break;
        std::vector<uint8_t> image(bytes);
        image[0] = static_cast<uint8_t>(w), image[1] = static_cast<uint8_t>(w >> 8);
        image[2] = static_cast<uint8_t>(h), image[3] = static_cast<uint8_t>(h >> 8);
        // As 37 is odd, 256 bytes in a row take every value once, so most pixels are no colour
        // number, yet none above 15 may reach the framebuffer.
        for (size_t i = 4; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 37);
        PutImage(in.Coordinate(), in.Coordinate(), image.data(), in.Byte() % 6);
        break;
      }
      case 19:
        ClearDevice();
        break;
      case 20:
        GetPixel(in.Coordinate(), in.Coordinate());
        break;
      default:
        // The result is read only when this case comes up, so other calls also run with an earlier
        // error still pending.
        GraphResult();
        break;
    }
    // The early breaks above leave only the switch, so the state is checked after skipped calls as
    // well.
    CheckState(framebuffer);
  }
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    Check(framebuffer[i] <= 15, "pixel outside 0..15");
  return 0;
}
