// The cost of showing one frame in the window: colour numbers through SDL's
// 8-bit surface into the window's pixel format, scaled into the window's
// surface, and handing the picture to the display. They need a display (Xvfb
// will do); without one they report that they were skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/sdl.h"
#include "platform/backend/sdl_bench.h"
#include "platform/graph.h"

namespace {

struct Window {
  bool open = false;
  std::string error;
  Window(benchmark::State& state, int scale) {
    open = sdl_backend::OpenWindowOnly(scale, error);
    if (!open) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    int16_t driver = 0, mode = 0;
    InitGraph(driver, mode, "");
    state.SetLabel(sdl_backend::RendererName() + " at " + std::to_string(scale) + "x");
  }
  ~Window() {
    if (open) sdl_backend::Close();
  }
};

// A screen of stripes in all sixteen colours, as a busy question screen has.
void DrawStripes() {
  for (int i = 0; i < 16; ++i) {
    SetFillStyle(SolidFill, static_cast<uint16_t>(i));
    Bar(i * 40, 0, i * 40 + 39, kScreenHeight - 1);
  }
}

// A whole new screen up to the window's surface: every pixel converted and
// scaled into place.
void BM_FrameToRenderer(benchmark::State& state) {
  Window window(state, static_cast<int>(state.range(0)));
  if (!window.open) return;
  DrawStripes();
  for (auto _ : state) sdl_backend::DrawFrameNow(true);
}
BENCHMARK(BM_FrameToRenderer)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same and then handed to the display (under Xvfb: the X server's copy).
void BM_PresentWholeFrame(benchmark::State& state) {
  Window window(state, static_cast<int>(state.range(0)));
  if (!window.open) return;
  DrawStripes();
  for (auto _ : state) sdl_backend::PresentNow(true);
}
BENCHMARK(BM_PresentWholeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The usual case: a marker or a line of text changed, only its rows are sent.
void BM_PresentSmallChange(benchmark::State& state) {
  Window window(state, static_cast<int>(state.range(0)));
  if (!window.open) return;
  DrawStripes();
  sdl_backend::PresentNow(true);
  uint16_t colour = 0;
  for (auto _ : state) {
    colour = static_cast<uint16_t>((colour + 1) & 15);
    SetFillStyle(SolidFill, colour);
    Bar(100, 400, 539, 423);
    sdl_backend::PresentNow(false);
  }
}
BENCHMARK(BM_PresentSmallChange)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// How long a 1 ms and a 30 ms wait really take (clicks and blinks), on the
// real clock; the counter is the mean overshoot in microseconds.
void BM_WaitPrecision(benchmark::State& state) {
  Window window(state, 1);
  if (!window.open) return;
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
