// Ellipse records of any size and position: the outline skips what cannot
// show, and the pixels are those of plotting every point of both sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/heap.h"

namespace {

using Bytes = std::vector<uint8_t>;

void OpenScreen() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  heap::SetBudget(heap::kDefaultBudget);
}

// Any value 0..25755 as two bytes whose low + 100 x high is that value.
void Pair(Bytes& s, int v) {
  const int high = std::min(v / 100, 255);
  s.push_back(static_cast<uint8_t>(v - 100 * high));
  s.push_back(static_cast<uint8_t>(high));
}

Bytes EllipseRecord(uint8_t colour, int x, int y, int rx, int ry) {
  Bytes s = {123, 5, colour};
  Pair(s, x);
  Pair(s, y);
  Pair(s, rx);
  Pair(s, ry);
  s.push_back(125);
  return s;
}

Bytes OneEllipse(uint8_t colour, int x, int y, int rx, int ry) {
  Bytes s = EllipseRecord(colour, x, y, rx, ry);
  s.push_back(125);
  return s;
}

int16_t Wrap16(long v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}

// Every point of both sweeps, each through PutPixel at its 16-bit position.
void ReferenceOutline(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour) {
  if (rx == 0) rx = 1;
  if (ry == 0) ry = 1;
  auto four = [&](int dx, int dy) {
    for (auto [u, v] : {std::pair{dx, dy}, {-dx, dy}, {-dx, -dy}, {dx, -dy}})
      PutPixel(Wrap16(cx + u), Wrap16(cy + v), colour);
  };
  for (int dx = 0; dx <= rx; ++dx) {
    double f = static_cast<double>(dx) / rx;
    four(dx, static_cast<int>(std::round(ry * std::sqrt(1 - f * f))));
  }
  for (int dy = 0; dy <= ry; ++dy) {
    double f = static_cast<double>(dy) / ry;
    four(static_cast<int>(std::round(rx * std::sqrt(1 - f * f))), dy);
  }
}

std::vector<uint8_t> Screen() {
  return {Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight};
}

void Draw(const Bytes& stream, int16_t ox, int16_t oy, int16_t num, int16_t den) {
  PictureHandle h = PictureFromBytes(stream.data(), static_cast<uint32_t>(stream.size()));
  ASSERT_NE(h, nullptr);
  DrawPicture(h, ox, oy, num, den, 1, 0);
  EXPECT_EQ(Pictures.PictureStatus, Picture_Ok);
  FreePicture(h);
}

// Centres anywhere in 16 bits, so that points far out wrap back onto the
// screen; semi-axes up to the largest a record holds, doubled by a scale of
// 2/1 into the negative ones that draw a single sweep; flat and tall ones.
TEST(EllipseRecord, SkippingWhatCannotShowKeepsEveryPixel) {
  std::mt19937 random(7);
  auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int trial = 0; trial < 400; ++trial) {
    const int16_t num = trial % 2 ? 2 : 1;
    const int x = any(0, 25755), y = any(0, 25755);
    const int kind = trial % 4;
    const int rx = kind == 0 ? any(0, 40) : any(0, 25755);
    const int ry = kind == 1 ? any(0, 40) : kind == 2 ? any(0, 700) : any(0, 25755);
    const int16_t ox = static_cast<int16_t>(any(-32768, 32767));
    const int16_t oy = static_cast<int16_t>(any(-32768, 32767));
    OpenScreen();
    ReferenceOutline(Wrap16(ox + num * x), Wrap16(oy + num * y), Wrap16(num * rx), Wrap16(num * ry),
                     LightGreen);
    const std::vector<uint8_t> expected = Screen();
    OpenScreen();
    Draw(OneEllipse(LightGreen, x, y, rx, ry), ox, oy, num, 1);
    ASSERT_TRUE(Screen() == expected) << "centre " << x << "," << y << " axes " << rx << "," << ry
                                      << " origin " << ox << "," << oy << " scale " << num;
  }
}

// Near the edges and around the 16-bit wrap, where the stretches of visible
// offsets begin and end.
TEST(EllipseRecord, OutlinesThroughTheEdgesAndTheWrap) {
  struct Case {
    int16_t ox, oy;
    int rx, ry;
  } cases[] = {{0, 0, 639, 479},
               {639, 479, 640, 480},
               {-1, -1, 1, 1},
               {640, 480, 1, 1},
               {-25000, 240, 25000, 100},
               {32767, 32767, 25755, 25755},
               {-32768, -32768, 25755, 25755},
               {20000, -20000, 25755, 25755},
               {320, 240, 0, 0}};
  for (const Case& c : cases)
    for (int16_t num : {1, 2}) {
      OpenScreen();
      ReferenceOutline(c.ox, c.oy, Wrap16(num * c.rx), Wrap16(num * c.ry), Yellow);
      const std::vector<uint8_t> expected = Screen();
      OpenScreen();
      Draw(OneEllipse(Yellow, 0, 0, c.rx, c.ry), c.ox, c.oy, num, 1);
      EXPECT_TRUE(Screen() == expected) << c.ox << "," << c.oy << " " << c.rx << "," << c.ry;
    }
}

// The slowest picture a file may hold: nothing but the largest ellipses. It
// once took seconds, which froze the screen drawing it; now a small fraction
// of one (a bound loose enough for sanitizer builds). The thread's own
// processor time is measured, so a busy machine that holds the test up does
// not count.
TEST(EllipseRecord, APictureOfTheLargestEllipsesDrawsAtOnce) {
  Bytes stream;
  while (stream.size() + 12 < kPictureMaxBytes) {
    Bytes r = EllipseRecord(White, 0, 0, 25755, 25755);
    stream.insert(stream.end(), r.begin(), r.end());
  }
  stream.push_back(125);
  OpenScreen();
  auto thread_time = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  const auto begun = thread_time();
  Draw(stream, 0, 0, 14, 12);
  const auto took = thread_time() - begun;
  EXPECT_LT(took, std::chrono::milliseconds(600));
}

}  // namespace
