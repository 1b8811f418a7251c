// The slowest picture a file may hold, at each scale the program draws
// pictures at: 16 KB of nothing but the largest ellipses, each a circle whose
// outline runs diagonally through the middle of the screen, so that both of
// its sweeps reach the screen as far as they can and plot all the way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/heap.h"

namespace {

struct ProgramScale {
  int16_t num, den;
} const kScales[] = {{1, 6}, {7, 24}, {1, 3}, {5, 12}, {2, 3}, {2, 2}, {14, 12}};

std::vector<uint8_t> LargestEllipses() {
  std::vector<uint8_t> stream;
  // Semi-axes of 25755, the largest two bytes can hold (255 + 100 x 255).
  const uint8_t record[12] = {123, 5, 15, 0, 0, 0, 0, 255, 255, 255, 255, 125};
  while (stream.size() + sizeof record < kPictureMaxBytes)
    stream.insert(stream.end(), record, record + sizeof record);
  stream.push_back(125);
  return stream;
}

void BM_LargestEllipsesPicture(benchmark::State& state) {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  heap::SetBudget(heap::kDefaultBudget);
  const std::vector<uint8_t> stream = LargestEllipses();
  PictureHandle handle = PictureFromBytes(stream.data(), static_cast<uint32_t>(stream.size()));
  const ProgramScale scale = kScales[state.range(0)];
  const int radius = (2 * 25755 * scale.num + scale.den) / (2 * scale.den);
  const auto origin = static_cast<int16_t>(320 - std::lround(radius / std::numbers::sqrt2));
  for (auto _ : state) {
    DrawPicture(handle, origin, static_cast<int16_t>(origin - 80), scale.num, scale.den, 1, 0);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(scale.num) + "/" + std::to_string(scale.den));
  FreePicture(handle);
}
BENCHMARK(BM_LargestEllipsesPicture)
    ->DenseRange(0, static_cast<int>(std::size(kScales)) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
