#include "platform/audio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "host/trace.h"
#include "platform/audio_wav.h"
#include "platform/devices/pit.h"
#include "platform/machine.h"
#include "platform/timing.h"

namespace audio {
namespace {

constexpr int kMaxSources = 8;
constexpr size_t kQueueSize = 16384;  // a power of two

struct Event {
  uint64_t stamp;
  EventFunction fn;
  uint32_t a, b;
};

// Single producer (the main flow), single consumer (Render).
struct EventQueue {
  std::array<Event, kQueueSize> events;
  std::atomic<size_t> head{0};  // next to consume
  std::atomic<size_t> tail{0};  // next to fill
};

struct Anchor {
  std::mutex lock;
  uint64_t position = 0;
  uint64_t time_us = 0;
  bool valid = false;
};

uint64_t SteadyNowUs() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}
void SteadySleepUs(uint32_t us) {
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

// How long the flow waits for the device to make room in a full queue before
// it renders up to its change itself: a device that stalls must neither hold
// the program for ever nor lose its changes.
constexpr uint64_t kFullQueueWaitUs = 50000;
constexpr uint32_t kFullQueuePollUs = 1000;

struct Engine {
  std::array<RenderFunction, kMaxSources> sources{};
  std::array<QuietFunction, kMaxSources> quiet{};
  std::atomic<int> source_count{0};
  EventQueue queue;
  // Whoever renders holds it: the device's thread, or the main flow making
  // room in a stalled device's queue, catching up or rendering headless.
  std::mutex render_lock;
  TimeSource time{SteadyNowUs, SteadySleepUs};
  std::atomic<uint64_t> position{0};
  Clock clock = Clock::kVirtual;
  int latency_frames = 0;
  uint64_t last_stamp = 0;
  Anchor anchor;
  int32_t mix[4096];
} engine;

thread_local bool in_render = false;
// Rendering on the flow's side into the void (see Unheard).
thread_local bool into_void = false;
thread_local uint64_t render_position = 0;

uint64_t StampNow() {
  uint64_t stamp;
  if (engine.clock == Clock::kVirtual) {
    stamp = timing::NowMs() * kSampleRate / 1000;
  } else {
    std::lock_guard<std::mutex> guard(engine.anchor.lock);
    if (!engine.anchor.valid) {
      stamp = engine.position.load();
    } else {
      uint64_t us = engine.time.now_us() - engine.anchor.time_us;
      stamp = engine.anchor.position + us * kSampleRate / 1000000 +
              static_cast<uint64_t>(engine.latency_frames);
    }
  }
  stamp = std::max(stamp, engine.last_stamp);
  engine.last_stamp = stamp;
  return stamp;
}

void RenderChunk(int32_t* mix, int frames) {
  std::fill(mix, mix + frames, 0);
  pit::RenderSpeaker(mix, frames);
  int n = engine.source_count.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i) engine.sources[i](mix, frames);
}

void RunDueEvents(uint64_t position) {
  EventQueue& q = engine.queue;
  size_t head = q.head.load(std::memory_order_relaxed);
  while (head != q.tail.load(std::memory_order_acquire)) {
    const Event& e = q.events[head & (kQueueSize - 1)];
    if (e.stamp > position) break;
    e.fn(e.a, e.b);
    ++head;
    q.head.store(head, std::memory_order_release);
  }
}

uint64_t NextEventStamp() {
  EventQueue& q = engine.queue;
  size_t head = q.head.load(std::memory_order_relaxed);
  if (head == q.tail.load(std::memory_order_acquire)) return UINT64_MAX;
  return q.events[head & (kQueueSize - 1)].stamp;
}

// Render's work; `anchored`: these frames are the device's, rendered now (the
// main flow's stamps are reckoned from them).
void RenderFrames(int16_t* out, int frames, bool anchored) {
  in_render = true;
  uint64_t position = engine.position.load(std::memory_order_relaxed);
  if (anchored) {
    std::lock_guard<std::mutex> guard(engine.anchor.lock);
    engine.anchor.position = position;
    engine.anchor.time_us = engine.time.now_us();
    engine.anchor.valid = true;
  }
  int done = 0;
  while (done < frames) {
    int block = std::min(frames - done, static_cast<int>(std::size(engine.mix)));
    int filled = 0;
    while (filled < block) {
      render_position = position;
      RunDueEvents(position);
      uint64_t chunk = static_cast<uint64_t>(block - filled);
      uint64_t next_event = NextEventStamp();
      if (next_event != UINT64_MAX && next_event > position)
        chunk = std::min<uint64_t>(chunk, next_event - position);
      chunk = std::min<uint64_t>(chunk, pit::FramesUntilTick());
      RenderChunk(engine.mix + filled, static_cast<int>(chunk));
      filled += static_cast<int>(chunk);
      position += chunk;
      render_position = position;
      pit::AdvanceFrames(static_cast<uint32_t>(chunk));
    }
    for (int i = 0; i < block; ++i) {
      int32_t v = std::clamp<int32_t>(engine.mix[i], -32768, 32767);
      out[done + i] = static_cast<int16_t>(v);
    }
    if (wav::Recording()) wav::Take(out + done, block);
    done += block;
  }
  engine.position.store(position, std::memory_order_release);
  in_render = false;
}

// Marks what the calling thread renders meanwhile as going nowhere.
class IntoTheVoid {
 public:
  IntoTheVoid() : was_(into_void) { into_void = true; }
  ~IntoTheVoid() { into_void = was_; }
  IntoTheVoid(const IntoTheVoid&) = delete;
  IntoTheVoid& operator=(const IntoTheVoid&) = delete;

 private:
  bool was_;
};

// Into the void, up to the sample `target`.
void RenderUntil(uint64_t target, bool anchored) {
  IntoTheVoid unheard;
  int16_t out[2048];
  uint64_t position = engine.position.load();
  while (position < target) {
    int frames = static_cast<int>(std::min<uint64_t>(target - position, std::size(out)));
    RenderFrames(out, frames, anchored);
    position += static_cast<uint64_t>(frames);
  }
}

// While idle nothing is heard and nothing changes but the timer's count: the
// time is passed over rather than rendered, so that hours of waiting cost a
// moment on the next key.
void SkipIdleFrames(uint64_t target) {
  in_render = true;
  uint64_t position = engine.position.load(std::memory_order_relaxed);
  while (position < target) {
    uint64_t chunk = std::min<uint64_t>(target - position, pit::FramesUntilTick());
    position += chunk;
    render_position = position;
    pit::AdvanceFrames(static_cast<uint32_t>(chunk));
  }
  engine.position.store(position, std::memory_order_release);
  in_render = false;
}

bool Silent();

// Up to `target` with nobody to hear it (the virtual clock, no audio file): a
// stretch in silence is passed over as when idle, a tick at a time, since the
// tick's handler may start a sound; the rest is rendered. So hours of virtual
// waiting take a moment, with the same ticks at the same samples.
void AdvanceUnheard(uint64_t target) {
  IntoTheVoid unheard;
  for (uint64_t position = engine.position.load(); position < target;
       position = engine.position.load()) {
    const uint64_t tick = std::min<uint64_t>(target, position + pit::FramesUntilTick());
    if (Silent())
      SkipIdleFrames(tick);
    else
      RenderUntil(tick, false);
  }
}

bool QueueFull(size_t tail) {
  return tail - engine.queue.head.load(std::memory_order_acquire) >= kQueueSize;
}

// The flow's own way when the queue stays full: it renders up to the change
// (every change before it is then applied) and applies it there, as the
// render thread would have.
void ApplyOnTheFlowsSide(uint64_t stamp, EventFunction fn, uint32_t a, uint32_t b) {
  std::lock_guard<std::mutex> guard(engine.render_lock);
  RenderUntil(stamp, false);
  in_render = true;
  render_position = engine.position.load(std::memory_order_relaxed);
  RunDueEvents(render_position);
  fn(a, b);
  in_render = false;
}

}  // namespace

void AddSource(RenderFunction render, QuietFunction quiet) {
  int n = engine.source_count.load();
  if (n >= kMaxSources) return;
  engine.sources[n] = render;
  engine.quiet[n] = quiet;
  engine.source_count.store(n + 1, std::memory_order_release);
}

void Schedule(EventFunction fn, uint32_t a, uint32_t b) {
  if (in_render) {
    fn(a, b);
    return;
  }
  EventQueue& q = engine.queue;
  uint64_t stamp = StampNow();
  size_t tail = q.tail.load(std::memory_order_relaxed);
  if (QueueFull(tail) && engine.clock == Clock::kRealTime) {
    const uint64_t since_us = engine.time.now_us();
    while (QueueFull(tail) && engine.time.now_us() - since_us < kFullQueueWaitUs)
      engine.time.sleep_us(kFullQueuePollUs);
  }
  if (QueueFull(tail)) {
    ApplyOnTheFlowsSide(stamp, fn, a, b);
    return;
  }
  q.events[tail & (kQueueSize - 1)] = Event{stamp, fn, a, b};
  q.tail.store(tail + 1, std::memory_order_release);
}

bool Unheard() {
  if (wav::Recording()) return false;
  return into_void || (!in_render && engine.clock == Clock::kVirtual);
}

uint64_t SamplePosition() {
  return in_render ? render_position : engine.position.load();
}

void Render(int16_t* out, int frames) {
  std::lock_guard<std::mutex> guard(engine.render_lock);
  RenderFrames(out, frames, engine.clock == Clock::kRealTime);
}

void SetTimeSource(const TimeSource& source) {
  engine.time = source;
}

TimeSource SteadyTime() {
  return {SteadyNowUs, SteadySleepUs};
}

void SetClock(Clock clock, int device_buffer_frames) {
  engine.clock = clock;
  engine.latency_frames = device_buffer_frames;
}

void RenderUntilMs(uint64_t ms) {
  {
    std::lock_guard<std::mutex> guard(engine.render_lock);
    const uint64_t target = ms * kSampleRate / 1000;
    if (engine.clock == Clock::kVirtual && !wav::Recording())
      AdvanceUnheard(target);
    else
      RenderUntil(target, engine.clock == Clock::kRealTime);
  }
  WriteHandedOutput();
}

void WriteHandedOutput() {
  wav::WriteHanded();
  trace::WriteHandedLines();
}

namespace {
// Nothing sounds and no change is due; the tick handler may still run.
bool Silent() {
  const EventQueue& q = engine.queue;
  if (q.head.load(std::memory_order_acquire) != q.tail.load(std::memory_order_acquire))
    return false;
  if ((pit::PortIn(0x61) & 3) == 3) return false;  // the speaker's gate and data bits
  int n = engine.source_count.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i)
    if (!engine.quiet[i] || !engine.quiet[i]()) return false;
  return true;
}

// True while the calling thread is inside Render.
bool InInterrupt() {
  return in_render;
}

// Milliseconds of the sample being worked on (trace times at interrupt time).
uint64_t SampleMs() {
  return SamplePosition() * 1000 / kSampleRate;
}
}  // namespace

bool Idle() {
  return Silent() && !machine::GetIntVec(0x1C);
}

// The present moment is reckoned as the stamps reckon it, less their latency:
// the device's frames were rendered on the line the anchor draws.
void CatchUp() {
  if (engine.clock != Clock::kRealTime) return;
  uint64_t target;
  Anchor& anchor = engine.anchor;
  const uint64_t now_us = engine.time.now_us();
  {
    std::lock_guard<std::mutex> guard(anchor.lock);
    if (!anchor.valid) return;
    uint64_t us = now_us > anchor.time_us ? now_us - anchor.time_us : 0;
    target = anchor.position + us * kSampleRate / 1000000;
  }
  std::lock_guard<std::mutex> guard(engine.render_lock);
  if (target <= engine.position.load()) return;
  if (!wav::Recording() && Idle())
    SkipIdleFrames(target);
  else
    RenderUntil(target, false);  // the --audio-out file keeps every sample
}

void Reset() {
  // The trace's lines carry this engine's times from now on.
  static constexpr trace::Clock kTraceClock{timing::NowMs, InInterrupt, SampleMs};
  trace::SetClock(&kTraceClock);
  engine.source_count.store(0);
  engine.queue.head.store(0);
  engine.queue.tail.store(0);
  engine.clock = Clock::kVirtual;
  engine.time = SteadyTime();
  // The virtual clock goes on; the output starts at its present moment.
  engine.position.store(timing::NowMs() * kSampleRate / 1000);
  engine.last_stamp = 0;
  std::lock_guard<std::mutex> guard(engine.anchor.lock);
  engine.anchor.valid = false;
}

}  // namespace audio
