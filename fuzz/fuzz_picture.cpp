// Any bytes as a picture, drawn at a position, scale, stretch and angle taken
// from the input: no crash, no read outside the block (the block is exactly
// L + 4 bytes, so the address sanitizer sees any), the heap and the caller's
// graphics settings as they were, and the source form giving back the bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "tests/graph_settings.h"
#include "tools/picture/pic_source.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t Take() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int16_t Word() {
    uint8_t lo = Take();
    return static_cast<int16_t>(lo | (Take() << 8));
  }
};

// Mostly what the screens use; now and then anything at all.
int16_t Origin(Input& in, int extent) {
  uint8_t pick = in.Take();
  int16_t w = in.Word();
  if (pick < 200) return static_cast<int16_t>(static_cast<uint16_t>(w) % extent);
  return w;
}

int16_t Small(Input& in, bool may_be_zero) {
  uint8_t pick = in.Take();
  int16_t w = in.Word();
  if (pick < 230)
    return static_cast<int16_t>(static_cast<uint16_t>(w) % 24 + (may_be_zero ? 0 : 1));
  return w;
}

double Angle(Input& in) {
  uint8_t pick = in.Take(), v = in.Take();
  if (pick < 220) return 0;
  if (pick < 250) return (v - 128) * (M_PI / 64);
  const double odd[] = {1e300, -1e300, NAN, INFINITY};
  return odd[v % 4];
}

int16_t Stretch(Input& in) {
  const int16_t common[] = {1, 1, 1, -1, -1, 2, -2, 0};
  uint8_t pick = in.Take();
  int16_t w = in.Word();
  return pick < 240 ? common[pick % 8] : w;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool opened = [] {
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "");
    return true;
  }();
  (void)opened;
  Input in{data, size};
  int16_t ox = Origin(in, kScreenWidth), oy = Origin(in, kScreenHeight);
  int16_t num = Small(in, false), den = Small(in, true), stretch = Stretch(in);
  double angle = Angle(in);
  std::vector<uint8_t> stream(in.data, in.data + in.size);
  if (stream.size() > kPictureMaxBytes) stream.resize(kPictureMaxBytes);

  ClearDevice();
  uint32_t heap_before = heap::InUse();
  PictureHandle h = PictureFromBytes(stream.data(), static_cast<uint32_t>(stream.size()));
  Check(h != nullptr);
  DrawingSettings before = CurrentDrawingSettings();
  DrawPicture(h, ox, oy, num, den, stretch, angle);
  // A graphics error the restore reads itself leaves the rest of the settings
  // unrestored, so only status 7 is excused.
  Check(Pictures.PictureStatus == Graph_Error ||
        SameDrawingSettings(before, CurrentDrawingSettings()));
  if (Pictures.PictureStatus == Graph_Error) {
    int16_t d = 0, m = 0;
    InitGraph(d, m, "");
  }
  FreePicture(h);
  Check(Pictures.PictureStatus == Picture_Forgotten);
  Check(heap::InUse() == heap_before);

  std::vector<uint8_t> back;
  std::string error;
  Check(pic::Compile(pic::Decompile(stream), back, error));
  Check(back == stream);
  return 0;
}
