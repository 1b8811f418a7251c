// The graphics layer's cost per operation, for the drawings the screens make
// most: the reward spray, dial hands and sectors, picture polygons, text,
// saving and restoring the marker's background, bars and clearing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/graph.h"

namespace {

// Each benchmark calls this before its timed loop, so the cost of starting graphics stays out of
// the figures.
void Open() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
}

// 8000 lines of up to 60 pixels from one point in random colours, then 80
// small circles: one burst of the reward animation.
void BM_Spray(benchmark::State& state) {
  Open();
  struct Ray {
    int x, y;
    uint16_t colour;
  };
  // The fixed seed gives the same rays on each run with the same library, and building them before
  // the loop keeps the random draws and trigonometry out of the timing.
  std::mt19937 random(1);
  std::vector<Ray> rays(8000);
  for (Ray& r : rays) {
    const double a = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(random);
    const double length = std::uniform_real_distribution<double>(0, 60)(random);
    // Screen y grows downwards, so the sine is subtracted: an angle of pi/2 and a length of 60 end
    // at (320, 180).
    r = {320 + static_cast<int>(length * std::cos(a)), 240 - static_cast<int>(length * std::sin(a)),
         static_cast<uint16_t>(random() % 16)};
  }
  std::vector<Ray> dots(80);
  for (Ray& d : dots)
    d = {static_cast<int>(random() % 640), static_cast<int>(random() % 480),
         static_cast<uint16_t>(random() % 16)};
  for (auto _ : state) {
    for (const Ray& r : rays) {
      SetColor(r.colour);
      Line(320, 240, r.x, r.y);
    }
    for (const Ray& d : dots) {
      SetColor(d.colour);
      Circle(d.x, d.y, 2);
    }
    // The compiler must assume that memory is read here, so it cannot drop drawing whose result is
    // never used.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Spray);

void BM_PieSlice(benchmark::State& state) {
  Open();
  SetFillStyle(SolidFill, Blue);
  std::mt19937 random(2);
  std::vector<std::pair<uint16_t, uint16_t>> angles(256);
  for (auto& [start, end] : angles) {
    start = static_cast<uint16_t>(random() % 360);
    // The sweep is 1 to 359 degrees, never empty or a full turn. The end may pass 360: a start of
    // 350 with a sweep of 30 gives 380.
    end = static_cast<uint16_t>(start + 1 + random() % 359);
  }
  size_t i = 0;
  for (auto _ : state) {
    // The mask works as a remainder only because the table's size, 256, is a power of two; pass
    // 256 returns to entry 0. Changing the size means changing the mask.
    const auto [start, end] = angles[i++ & 255];
    PieSlice(320, 240, start, end, 40);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PieSlice);

void BM_FillPoly(benchmark::State& state) {
  Open();
  SetFillStyle(SolidFill, Green);
  std::vector<PointType> points;
  for (int i = 0; i < 12; ++i) {  // a 12-point star-ish outline about 100 x 100
    // Even points lie 50 from (300, 200) and odd ones 38, at 30-degree steps: point 0 is (350,
    // 200) and point 3 is (300, 238).
    const double a = 2 * std::numbers::pi * i / 12, r = i % 2 ? 38 : 50;
    points.push_back({static_cast<int16_t>(300 + std::lround(r * std::cos(a))),
                      static_cast<int16_t>(200 + std::lround(r * std::sin(a)))});
  }
  for (auto _ : state) {
    FillPoly(12, points.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillPoly);

void BM_OutTextXY(benchmark::State& state) {
  Open();
  SetTextStyle(DefaultFont, HorizDir, 2);
  const std::string text = "Count the apples: 12 34!";  // 24 characters
  for (auto _ : state) {
    OutTextXY(20, 100, text);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutTextXY);

void BM_GetPutImage(benchmark::State& state) {
  Open();
  // The buffer is sized once, from extents of 213 and 160. The rectangle read in the loop has the
  // same extents (313 - 100 and 260 - 100); enlarging it without this size would overrun the
  // buffer.
  std::vector<uint8_t> buffer(ImageSize(0, 0, 213, 160));
  for (auto _ : state) {
    GetImage(100, 100, 313, 260, buffer.data());
    PutImage(300, 200, buffer.data(), XorPut);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GetPutImage);

void BM_Bar(benchmark::State& state) {
  Open();
  SetFillStyle(SolidFill, Yellow);
  for (auto _ : state) {
    Bar(100, 100, 199, 199);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Bar);

void BM_ClearDevice(benchmark::State& state) {
  Open();
  for (auto _ : state) {
    // Nothing is drawn between passes, so from the second one on the screen being cleared is
    // already blank.
    ClearDevice();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearDevice);

}  // namespace
