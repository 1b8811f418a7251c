// The cost of showing one frame in the window: colour numbers to the texture,
// the texture to the renderer, present. Needs a display (Xvfb will do); without
// one every benchmark here reports that it was skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/backend/sdl.h"
#include "platform/graph.h"

namespace {

struct Window {
  bool open = false;
  std::string error;
  explicit Window(int scale) {
    open = sdl_backend::OpenWindowOnly(scale, error);
    if (open) {
      int16_t driver = 0, mode = 0;
      InitGraph(driver, mode, "");
    }
  }
  ~Window() {
    if (open) sdl_backend::Close();
  }
  bool Skip(benchmark::State& state) const {
    if (!open) state.SkipWithError(("no window: " + error).c_str());
    return !open;
  }
};

// A screen of stripes in all sixteen colours, as a busy question screen has.
void DrawStripes() {
  for (int i = 0; i < 16; ++i) {
    SetFillStyle(SolidFill, static_cast<uint16_t>(i));
    Bar(i * 40, 0, i * 40 + 39, kScreenHeight - 1);
  }
}

// Every row converted and sent, every time: the worst case, a whole new screen.
void BM_PresentWholeFrame(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)));
  if (window.Skip(state)) return;
  DrawStripes();
  for (auto _ : state) sdl_backend::PresentNow(true);
}
BENCHMARK(BM_PresentWholeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The usual case: a marker or a line of text changed, only its rows are sent.
void BM_PresentSmallChange(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)));
  if (window.Skip(state)) return;
  DrawStripes();
  sdl_backend::PresentNow(true);
  uint16_t colour = 0;
  for (auto _ : state) {
    SetFillStyle(SolidFill, colour = static_cast<uint16_t>((colour + 1) & 15));
    Bar(100, 400, 539, 423);
    sdl_backend::PresentNow(false);
  }
}
BENCHMARK(BM_PresentSmallChange)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// How long a 1 ms and a 30 ms wait really take (clicks and blinks), measured
// on the real clock; the counter is the mean overshoot in microseconds.
void BM_WaitPrecision(benchmark::State& state) {
  Window window(1);
  if (window.Skip(state)) return;
  auto ms = static_cast<uint32_t>(state.range(0));
  double overshoot_us = 0;
  for (auto _ : state) {
    auto begun = std::chrono::steady_clock::now();
    sdl_backend::SleepMs(ms);
    auto took = std::chrono::steady_clock::now() - begun;
    overshoot_us +=
        std::chrono::duration<double, std::micro>(took).count() - static_cast<double>(ms) * 1000;
  }
  state.counters["overshoot_us"] =
      benchmark::Counter(overshoot_us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WaitPrecision)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
