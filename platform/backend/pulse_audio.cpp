/*
 * Feeds the engine's sound to a PulseAudio playback stream from libpulse's own thread. Open
 * connects a context, then a paused stream. Start allows rendering and unpauses it, and from then
 * on each request from the server is answered by calling audio::Render. The loop's lock guards the
 * shared state; libpulse holds it while callbacks run, and the calls from outside take it
 * themselves.
 */
#include "platform/backend/pulse_audio.h"

#if QEZ_HAVE_PULSE

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace pulse_audio {
namespace {

constexpr uint32_t kBlocksAhead = 6;

struct StreamState {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  void (*on_lost)() = nullptr;
  // Render's scratch buffer. Its size caps one Render call, and Open sets it before the loop's
  // thread starts.
  std::vector<int16_t> block;
  bool started = false;  // under the loop's lock
  bool closing = false;  // under the loop's lock
  // Atomic because Lost reads it without the lock.
  std::atomic<bool> lost{false};
} pulse;

// The exchange lets on_lost run at most once per opening. It runs with the loop's lock held,
// usually on the loop's thread, so it must not call Close, which waits for that thread to end.
void MarkLost() {
  if (pulse.closing || pulse.lost.exchange(true)) return;
  if (pulse.on_lost) pulse.on_lost();
}

void OnContextState(pa_context* context, void*) {
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) MarkLost();
  // Signalled for good and bad states alike, or a failed connection would leave WaitUntilReady
  // asleep.
  pa_threaded_mainloop_signal(pulse.loop, 0);
}

void OnStreamState(pa_stream* stream, void*) {
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) MarkLost();
  pa_threaded_mainloop_signal(pulse.loop, 0);
}

// The server asks for `bytes`; the engine renders them a block at a time.
void OnWrite(pa_stream* stream, size_t bytes, void*) {
  if (!pulse.started || pulse.closing) return;
  // With a block of 128 frames, a request for 600 bytes is rendered as 128, 128 and 44 frames. An
  // odd last byte is less than a sample and ends the loop.
  while (bytes >= sizeof(int16_t)) {
    size_t frames = std::min(bytes / sizeof(int16_t), pulse.block.size());
    audio::Render(pulse.block.data(), static_cast<int>(frames));
    size_t size = frames * sizeof(int16_t);
    // Without a free callback libpulse copies the samples, so the block can be reused on the next
    // turn.
    if (pa_stream_write(stream, pulse.block.data(), size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
      return MarkLost();
    bytes -= size;
  }
}

bool IsGood(pa_context_state_t state) {
  return PA_CONTEXT_IS_GOOD(state);
}
bool IsGood(pa_stream_state_t state) {
  return PA_STREAM_IS_GOOD(state);
}

// Waits, under the loop's lock, until the state the callbacks signal is
// `ready` (true) or has failed (false).
template <class GetState, class State>
bool WaitUntilReady(GetState get_state, State ready) {
  // The state is read before waiting, as it may already be final. The wait gives up the lock while
  // it sleeps, which lets the callbacks run.
  for (;;) {
    State state = get_state();
    if (state == ready) return true;
    if (!IsGood(state)) return false;
    pa_threaded_mainloop_wait(pulse.loop);
  }
}

// Stream failures are reported here too, since libpulse keeps the error in the context.
std::string ContextError() {
  return pulse.context ? pa_strerror(pa_context_errno(pulse.context)) : "no sound server";
}

bool Connect(std::string& why) {
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "qez");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "qez");
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
  pulse.context =
      pa_context_new_with_proplist(pa_threaded_mainloop_get_api(pulse.loop), "qez", properties);
  pa_proplist_free(properties);
  if (!pulse.context) return why = "no sound server", false;
  pa_context_set_state_callback(pulse.context, OnContextState, nullptr);
  // With no server running this fails instead of starting one.
  if (pa_context_connect(pulse.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      !WaitUntilReady([] { return pa_context_get_state(pulse.context); }, PA_CONTEXT_READY))
    return why = ContextError(), false;
  return true;
}

bool OpenStream(int block_frames, std::string& why) {
  // One channel, so a frame is one int16_t, as the byte counts in OnWrite assume.
  const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(audio::kSampleRate), 1};
  pulse.stream = pa_stream_new(pulse.context, "qez", &format, nullptr);
  if (!pulse.stream) return why = ContextError(), false;
  pa_stream_set_state_callback(pulse.stream, OnStreamState, nullptr);
  pa_stream_set_write_callback(pulse.stream, OnWrite, nullptr);
  // Asked for a block at a time. How far ahead the server keeps the stream
  // sets how often it asks: for six blocks it settles on about four (11.6
  // ms), which keeps a key's silence as quick as through SDL's device, with
  // half its wake-ups.
  const uint32_t block_bytes = static_cast<uint32_t>(block_frames) * sizeof(int16_t);
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  // For blocks of 128 frames this is 6 * 256 = 1536 bytes, requested at least 256 at a time.
  // Fields set to -1 are left to the server.
  attributes.tlength = kBlocksAhead * block_bytes;
  attributes.prebuf = static_cast<uint32_t>(-1);
  attributes.minreq = block_bytes;
  attributes.fragsize = static_cast<uint32_t>(-1);
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
  if (pa_stream_connect_playback(pulse.stream, nullptr, &attributes, flags, nullptr, nullptr) < 0 ||
      !WaitUntilReady([] { return pa_stream_get_state(pulse.stream); }, PA_STREAM_READY))
    return why = ContextError(), false;
  return true;
}

}  // namespace

// On failure why holds the reason and everything half built is released. block_frames must be
// above zero, since OnWrite advances by at most that much per turn.
bool Open(int block_frames, void (*on_lost)(), std::string& why) {
  Close();
  pulse.loop = pa_threaded_mainloop_new();
  if (!pulse.loop) return why = "no sound server", false;
  pulse.on_lost = on_lost;
  pulse.block.assign(static_cast<size_t>(block_frames), 0);
  pulse.lost = false;
  pulse.started = false;
  pulse.closing = true;  // failing to open is not losing the stream
  pa_threaded_mainloop_lock(pulse.loop);
  bool opened =
      pa_threaded_mainloop_start(pulse.loop) >= 0 && Connect(why) && OpenStream(block_frames, why);
  pulse.closing = !opened;
  pa_threaded_mainloop_unlock(pulse.loop);
  if (!opened) Close();
  return opened;
}

bool IsOpen() {
  return pulse.loop != nullptr;
}

void Start() {
  if (!pulse.loop) return;
  pa_threaded_mainloop_lock(pulse.loop);
  pulse.started = true;
  // What the server asked for while nothing was rendered.
  size_t asked = pa_stream_writable_size(pulse.stream);
  // Requests that came before started was set went unanswered, so they are met here, before the
  // stream is unpaused. A size of -1 means an error.
  if (asked != static_cast<size_t>(-1) && asked > 0) OnWrite(pulse.stream, asked, nullptr);
  if (pa_operation* uncork = pa_stream_cork(pulse.stream, 0, nullptr, nullptr))
    pa_operation_unref(uncork);
  pa_threaded_mainloop_unlock(pulse.loop);
}

// While this is held OnWrite cannot run, so the engine's state can be changed between blocks.
// Needs an open loop.
void Lock() {
  pa_threaded_mainloop_lock(pulse.loop);
}
void Unlock() {
  pa_threaded_mainloop_unlock(pulse.loop);
}

// Stays true after Close; the next Open resets it.
bool Lost() {
  return pulse.lost.load();
}

// Callbacks are removed before disconnecting, so closing is not taken for a loss. The lock is
// released before the stop, which joins a thread that may need it. A second call does nothing.
void Close() {
  if (!pulse.loop) return;
  pa_threaded_mainloop_lock(pulse.loop);
  pulse.closing = true;
  if (pulse.stream) {
    pa_stream_set_write_callback(pulse.stream, nullptr, nullptr);
    pa_stream_set_state_callback(pulse.stream, nullptr, nullptr);
    pa_stream_disconnect(pulse.stream);  // drops what has not been played
    pa_stream_unref(pulse.stream);
    pulse.stream = nullptr;
  }
  if (pulse.context) {
    pa_context_set_state_callback(pulse.context, nullptr, nullptr);
    pa_context_disconnect(pulse.context);
    pa_context_unref(pulse.context);
    pulse.context = nullptr;
  }
  pa_threaded_mainloop_unlock(pulse.loop);
  pa_threaded_mainloop_stop(pulse.loop);
  pa_threaded_mainloop_free(pulse.loop);
  pulse.loop = nullptr;
  pulse.started = false;
}

}  // namespace pulse_audio

#else  // built without libpulse

namespace pulse_audio {
// Nothing is ever opened here, so on_lost is never called.
bool Open(int, void (*)(), std::string& why) {
  why = "built without PulseAudio";
  return false;
}
bool IsOpen() {
  return false;
}
void Start() {}
void Lock() {}
void Unlock() {}
bool Lost() {
  return false;
}
void Close() {}
}  // namespace pulse_audio

#endif
