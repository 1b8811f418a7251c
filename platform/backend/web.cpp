// The window backend in a web page: the page's backend target, which the
// browser build (tools/web) links in place of the window's, behind the same
// entry (sdl_backend::Start), so the program and the rest of the platform are
// the same as on the desktop.
//
// What differs in a page:
//  - One thread. The program's waits give the page back to the browser
//    (emscripten_sleep and the page-event wait below, through the build's
//    ASYNCIFY); input, the audio device's callback and the storage run while
//    the program is parked in a wait, never in the middle of its steps.
//  - The screen is the page's canvas at 640x480 through SDL's window surface
//    (a 2D canvas, readable by the page); the page's style scales it.
//  - The browser lets sound start only after a key or a touch. Until then the
//    audio engine is rendered from the main flow, as on a desktop without a
//    sound device, and the device waits paused; once the page's audio runs,
//    the device takes over the engine's clock.
//  - set.dat, qez.conf and the record of answers (progress.sqlite) live in
//    the browser's storage: the page mounts it as the current directory, and
//    every new settings file or recorded answer is stored from the next wait.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/progress.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/backend/sdl.h"
#include "platform/backend/sdl_audio.h"
#include "platform/backend/sdl_input.h"
#include "platform/backend/sdl_view.h"
#include "platform/backend/wait_policy.h"
#include "platform/backend/web_packs.h"
#include "platform/graph.h"
#include "platform/mouse_driver.h"
#include "platform/palette.h"

// Parks the program until the page sees a key, a pointer or a touch event,
// its audio starting or stopping, or until timeout_ms (negative: no bound)
// have passed. The wake-up comes a task after the event, so SDL's own
// handlers have queued it by then.
EM_ASYNC_JS(void, WaitForPageEvent, (int timeout_ms), {
  await new Promise(function(resolve) {
    var kinds = [
      'keydown', 'keyup', 'pointerdown', 'pointerup', 'pointermove', 'touchstart', 'touchmove',
      'touchend', 'touchcancel'
    ];
    var sdl = Module['SDL2'];
    var audio = sdl && sdl.audioContext;
    var timer = 0;
    function done() {
      Module['qezEndWait'] = null;
      clearTimeout(timer);
      kinds.forEach(function(kind) { window.removeEventListener(kind, done, true); });
      if (audio) audio.removeEventListener('statechange', done);
      setTimeout(resolve, 0);
    }
    if (timeout_ms >= 0) timer = setTimeout(done, timeout_ms);
    kinds.forEach(function(kind) { window.addEventListener(kind, done, true); });
    if (audio) audio.addEventListener('statechange', done);
    Module['qezEndWait'] = done;
  });
});

// Ends the page-event wait under way, if one is.
EM_JS(void, EndPageEventWait, (), {
  if (Module['qezEndWait']) Module['qezEndWait']();
});

// Holds the page's audio still (true) or lets it go on (false): held, its
// processor is off the output, and the browser calls the engine no more.
EM_JS(void, HoldPageAudio, (int hold), {
  var sdl = Module['SDL2'];
  var node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
  if (!node) return;
  if (hold)
    node.disconnect();
  else
    node.connect(sdl.audioContext.destination);
});

namespace sdl_backend {
namespace {

// The page's audio runs on the main thread between the program's steps: a
// larger buffer than the desktop's rides out a long stretch of drawing.
constexpr int kAudioBufferFrames = 2048;
// Timers in a page wake late, by a few ms and by much more in a hidden tab.
// What a wait overslept is taken off the next waits, up to this much, so a
// run of short waits keeps its total length.
constexpr auto kMaxCarriedLateness = std::chrono::milliseconds(50);

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  std::array<uint32_t, 16> colours{};  // the palette in the surface's pixel format
  bool cursor_visible = false;
} win;

struct SoundState {
  SDL_AudioDeviceID device = 0;
  int device_frames = 0;
  bool running = false;   // the device renders the engine (the page's audio runs)
  bool held = false;      // the policy holds the device (lock_device)
  bool held_off = false;  // ... and its processor is off the output
  bool awaiting = false;  // a wait for input gives the page back now
} sound;

// A settings file as last seen in a wait (none: all zero).
struct SeenFile {
  ino_t inode = 0;
  off_t size = 0;
  time_t modified = 0;
  bool operator==(const SeenFile&) const = default;
};
// set.dat and qez.conf.
struct SeenSettings {
  SeenFile flags, choices;
  uint64_t answers_recorded = 0;  // the record of answers, written in place
  bool operator==(const SeenSettings&) const = default;
} seen;

// ---- presenting ----

bool Present(bool) {
  const uint8_t* fb = Framebuffer();
  SDL_Surface* s = win.surface;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    const uint8_t* in = fb + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) out[x] = win.colours[in[x] & 15];
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(win.window);
  return true;
}

// ---- input ----

// SDL gives pointer positions in window units, already scaled from the
// canvas's size on the page.
void CanvasToScreen(double window_x, double window_y, int& x, int& y) {
  sdl_view::WindowToScreen(window_x, window_y, kScreenWidth, kScreenHeight, kScreenWidth,
                           kScreenHeight, x, y);
}

void CanvasSize(int& w, int& h) {
  w = kScreenWidth;
  h = kScreenHeight;
}

// The window's full-screen key is the browser's own in a page.
constexpr sdl_input::Geometry kCanvasGeometry{CanvasToScreen, CanvasSize};

// Takes in every waiting event; true if there was one. The page's cursor
// follows what the program wants.
bool TakeEvents() {
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    sdl_input::Take(e, kCanvasGeometry);
    any = true;
  }
  any = sdl_input::AfterEvents() || any;
  bool wanted = mouse_driver::CursorShown();
  if (wanted != win.cursor_visible) {
    win.cursor_visible = wanted;
    SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
  }
  return any;
}

// ---- time, sound and storage ----

bool PageAudioRuns() {
  return EM_ASM_INT({
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext && sdl.audioContext.state == 'running' ? 1 : 0;
  });
}

// The device's callback runs while the program waits: once what sounded has
// died away, a wait for input ends, so that the next one holds the device.
void EndWaitIfIdle() {
  if (sound.awaiting && audio::Idle()) EndPageEventWait();
}

void OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  // SDL converts to the page's rate.
  sound.device =
      sdl_audio::OpenEngineDevice(kAudioBufferFrames, sound.device_frames, EndWaitIfIdle);
}

// Hands the engine's clock to the device when the page's audio starts (after
// the first key or touch) and back to the main flow if the page stops it. The
// engine is first rendered up to now, so the device's samples and the main
// flow's clock agree, as when the desktop opens its device.
void FollowPageAudio() {
  if (!sound.device) return;
  bool runs = PageAudioRuns();
  if (runs == sound.running) return;
  if (runs) {
    audio::RenderUntilMs(wait_policy::NowMs());
    audio::SetClock(audio::Clock::kRealTime, sound.device_frames);
    SDL_PauseAudioDevice(sound.device, 0);
    EM_ASM({
      if (Module['qezSoundRuns']) Module['qezSoundRuns']();
    });
  } else {
    SDL_PauseAudioDevice(sound.device, 1);
    audio::SetClock(audio::Clock::kVirtual, 0);
  }
  sound.running = runs;
}

void RenderSilently() {
  if (!sound.running) audio::RenderUntilMs(wait_policy::NowMs());
}

// set.dat and qez.conf are replaced whole by every write (a new file renamed
// over the old), so a new one shows as a new file. The page stores them in
// one transaction of the browser's database, which a closed tab either
// completes or drops.
SeenFile LookAt(const char* name) {
  struct stat st;
  if (::stat(name, &st) != 0) return {};
  return {st.st_ino, st.st_size, st.st_mtime};
}

SeenSettings LookAtSettings() {
  return {LookAt("set.dat"), LookAt("qez.conf"), progress::WriteCount()};
}

void StoreSettingsIfNew() {
  SeenSettings now = LookAtSettings();
  if (now == seen) return;
  seen = now;
  EM_ASM({
    if (Module['qezStoreSettings']) Module['qezStoreSettings']();
  });
}

// What every pass of every wait does.
void Upkeep() {
  FollowPageAudio();
  RenderSilently();
  StoreSettingsIfNew();
}

// ---- the policy's hooks ----

// A wait with the device held takes the page's audio off the output until the
// device is let go: on a still screen nothing wakes the page but input.
bool AwaitPageEvent(int timeout_ms) {
  if (sound.held && !sound.held_off) {
    sound.held_off = true;
    HoldPageAudio(1);
  }
  sound.awaiting = true;
  WaitForPageEvent(sdl_input::WaitLimitMs(timeout_ms));
  sound.awaiting = false;
  return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// Gives the page back; a wait's length in whole milliseconds, rounded up.
void Nap(wait_policy::Clock::duration d) {
  using std::chrono::milliseconds;
  auto ms = std::chrono::ceil<milliseconds>(d).count();
  emscripten_sleep(static_cast<unsigned>(std::max<decltype(ms)>(0, ms)));
}

// The page has one thread: the device's callback runs only while the program
// waits, so the lock is only a promise to take the audio off the output if
// the wait gives the page back.
bool LockDevice(bool lock) {
  if (!lock) {
    if (sound.held_off) HoldPageAudio(0);
    sound.held = sound.held_off = false;
    return true;
  }
  sound.held = sound.running;
  return sound.held;
}

// Whether the program waits for input now, for what drives the page from
// outside (its test) to wait for instead of for a time: Module.qezIdle is true
// while the program blocks for a key or has polled for input kIdlePolls times
// with no sleep between (a loop waiting for a click, whose second poll may
// sleep until input comes), false from its next sleep on; Module.qezIdleTimes
// counts the times it turned true.
constexpr int kIdlePolls = 2;
struct IdleState {
  int polls = 0;
  bool idle = false;
} idle;

void SetIdle(bool now) {
  if (!now) idle.polls = 0;
  if (now == idle.idle) return;
  idle.idle = now;
  EM_ASM(
      {
        Module['qezIdle'] = !!$0;
        if ($0) Module['qezIdleTimes'] = (Module['qezIdleTimes'] || 0) + 1;
      },
      now);
}

void Sleep(uint32_t ms) {
  SetIdle(false);
  wait_policy::Sleep(ms);
}

void PollIdle() {
  if (++idle.polls >= kIdlePolls) SetIdle(true);
  wait_policy::PollIdle();
}

void BlockForInput() {
  SetIdle(true);
  wait_policy::BlockForInput();
  SetIdle(false);
}

constexpr wait_policy::Hooks kHooks{Present, AwaitPageEvent, Nap,    TakeEvents,
                                    Upkeep,  LockDevice,     nullptr};

// The page's words (its notes, report link and manifest) follow the pack the
// program shows; Module.qezPack is the program's own word for it.
void TellPageThePack(std::string_view code) {
  const std::string name(code);
  EM_ASM(
      {
        Module['qezPack'] = UTF8ToString($0);
        if (Module['qezPackShown']) Module['qezPackShown'](Module['qezPack']);
      },
      name.c_str());
}

bool OpenWindow(std::string& error) {
  // The backend gives the page back in its own waits; SDL need not add one
  // to every present.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Not resizable and not high-density: the canvas keeps 640x480 pixels and
  // the page's style alone decides how large it is shown.
  win.window = SDL_CreateWindow("qez", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                kScreenWidth, kScreenHeight, 0);
  if (win.window) win.surface = SDL_GetWindowSurface(win.window);
  if (!win.surface || win.surface->format->BytesPerPixel != 4 || win.surface->w != kScreenWidth ||
      win.surface->h != kScreenHeight) {
    error = win.surface ? "the canvas is not a 640x480 32-bit surface" : SDL_GetError();
    Close();
    return false;
  }
  for (int c = 0; c < 16; ++c)
    win.colours[c] = SDL_MapRGB(win.surface->format, (kPalette[c] >> 16) & 0xFF,
                                (kPalette[c] >> 8) & 0xFF, kPalette[c] & 0xFF);
  SDL_ShowCursor(SDL_DISABLE);
  win.cursor_visible = false;
  SDL_StartTextInput();
  return true;
}

}  // namespace

bool Start(const Options&) {
  wait_policy::Tuning tuning;
  tuning.spin_last_stretch = false;
  tuning.max_carried_lateness = kMaxCarriedLateness;
  tuning.still_polls_wait = true;
  tuning.device_ends_waits = true;
  wait_policy::Start(kHooks, tuning);
  // Emscripten's C library starts with every permission masked (umask 0777):
  // a new set.dat would get none, and the page's file system enforces them,
  // so it could be neither read back nor replaced. A desktop session's mask.
  ::umask(022);
  std::string error;
  if (!OpenWindow(error)) {
    std::fprintf(stderr, "qez: cannot draw on the page: %s\n", error.c_str());
    return false;
  }
  OpenAudio();
  seen = LookAtSettings();  // as the page loaded it from the browser's storage
  backend::Install({Sleep, PollIdle, BlockForInput, wait_policy::NowMs, Close});
  backend::SetPackFetcher(web_packs::MakePresent);
  backend::SetPackShownHook(TellPageThePack);
  // pre.js says when the set.dat the program finds is the one it wrote for
  // a first touch.
  backend::SetSettingsWrittenByBackend(std::getenv("QEZ_PAGE_WROTE_SET_DAT") != nullptr);
  return true;
}

void Close() {
  if (sound.device) {
    SDL_CloseAudioDevice(sound.device);
    sound.device = 0;
  } else {
    RenderSilently();
  }
  sound.running = false;
  StoreSettingsIfNew();
  if (win.window) SDL_DestroyWindow(win.window);
  win.window = nullptr;
  win.surface = nullptr;
  SDL_Quit();
}

}  // namespace sdl_backend

// The page's "report for parents" link: the report the program offers, from
// the record the browser keeps for this site. Called by the page while the
// program waits.
extern "C" __attribute__((used, visibility("default"))) const char* qez_report_html() {
  static std::string html;
  const backend::ReportProvider report = backend::CurrentReportProvider();
  html = report ? report() : std::string();
  return html.c_str();
}
