#include "platform/backend/sdl.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/backend/sdl_audio.h"
#include "platform/backend/sdl_input.h"
#include "platform/backend/sdl_pixels.h"
#include "platform/backend/sdl_view.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/mouse_driver.h"
#include "platform/options.h"
#include "platform/program.h"

namespace sdl_backend {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int kAudioBufferFrames = 256;  // 5.8 ms: a key silences a tune at once
// Without an audio device the engine is rendered into the void from the main
// flow; a wait for a key still wakes this often so the tick handler and the
// trace keep time.
constexpr int kSilentWakeMs = 50;
// With a device that still sounds, a wait for a key looks this often whether
// the device may be held still.
constexpr int kIdleCheckMs = 100;
// The last stretch of a wait is slept finely and then spun, as the system's
// timers may wake a little late.
constexpr auto kSpinMargin = microseconds(200);

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool fullscreen = false;
  // Child-proof: full screen stays, closing the window does nothing.
  bool kiosk = false;
  // The window's size out of full screen, to go back to.
  int windowed_w = kScreenWidth, windowed_h = kScreenHeight;

  std::array<uint8_t, kScreenWidth * kScreenHeight> shown{};  // what the texture holds
  bool shown_valid = false;
  uint64_t presented_generation = 0;
  bool repaint = true;  // exposed or resized: show again even if nothing changed
  Clock::time_point last_present{};
  Clock::duration frame = microseconds(16667);
  Clock::duration present_cost{};  // how long the last present took

  bool cursor_visible = false;
  bool quit_requested = false;
  bool polling = false;  // the last wait was a poll: the next one may give the processor up
} win;

struct SoundState {
  SDL_AudioDeviceID device = 0;
  bool silent = false;  // running without a device: the main flow renders
  bool said_silent = false;
} sound;

bool Sounding() {
  return sound.device != 0;
}

// False when there was no device to close.
bool CloseDevice() {
  if (!sound.device) return false;
  SDL_CloseAudioDevice(sound.device);
  sound.device = 0;
  return true;
}

Clock::time_point start_time = Clock::now();

// ---- presenting ----

// Copies the rows that differ from what the texture holds; false when none did.
bool Upload(bool whole_frame) {
  const uint8_t* fb = Framebuffer();
  int first = 0, last = kScreenHeight - 1;
  if (!whole_frame && win.shown_valid) {
    auto same_row = [&](int y) {
      return std::memcmp(fb + y * kScreenWidth, win.shown.data() + y * kScreenWidth,
                         kScreenWidth) == 0;
    };
    while (first <= last && same_row(first)) ++first;
    while (last >= first && same_row(last)) --last;
  }
  if (first > last) return false;
  SDL_Rect rows{0, first, kScreenWidth, last - first + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(win.texture, &rows, &pixels, &pitch) != 0) return false;
  for (int y = first; y <= last; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + (y - first) * pitch);
    sdl_pixels::ToArgb(fb + y * kScreenWidth, kScreenWidth, out);
  }
  SDL_UnlockTexture(win.texture);
  std::memcpy(win.shown.data() + first * kScreenWidth, fb + first * kScreenWidth,
              static_cast<size_t>(last - first + 1) * kScreenWidth);
  win.shown_valid = true;
  return true;
}

// The framebuffer into the texture, the texture into the renderer; the black
// bars around it are filled rather than the whole output cleared, which spares
// a software renderer a pass over every pixel.
void Compose() {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(win.renderer, &out_w, &out_h);
  sdl_view::Rect r = sdl_view::ScreenRect(out_w, out_h);
  SDL_Rect target{r.x, r.y, r.w, r.h};
  SDL_Rect bars[4] = {{0, 0, out_w, r.y},
                      {0, r.y + r.h, out_w, out_h - r.y - r.h},
                      {0, r.y, r.x, r.h},
                      {r.x + r.w, r.y, out_w - r.x - r.w, r.h}};
  SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(win.renderer, &bar);
  SDL_RenderCopy(win.renderer, win.texture, nullptr, &target);
  SDL_RenderFlush(win.renderer);
}

void DrawFrame(bool whole_frame) {
  Upload(whole_frame);
  Compose();
}

// A framebuffer drawn anew with the pixels the window already shows (a blink
// that is back at the colour of the last frame) costs no present: under a
// software renderer each present is a pass over the whole window.
void Present(bool whole_frame) {
  Clock::time_point begun = Clock::now();
  uint64_t generation = FramebufferGeneration();
  if (!Upload(whole_frame) && !whole_frame && !win.repaint) {
    win.presented_generation = generation;
    return;
  }
  Compose();
  SDL_RenderPresent(win.renderer);
  win.presented_generation = generation;
  win.repaint = false;
  win.last_present = Clock::now();
  win.present_cost = win.last_present - begun;
}

bool PresentWanted() {
  return win.repaint || FramebufferGeneration() != win.presented_generation;
}

// Presents when something changed and a display frame has passed since the
// last present. Returns when the next present is due (max when none is).
// A wait with less than a present's cost left leaves it to the next wait,
// unless the screen has waited for more than a few frames.
Clock::time_point PresentIfDue(Clock::time_point now, Clock::time_point deadline) {
  if (!PresentWanted()) return Clock::time_point::max();
  Clock::time_point due = win.last_present + win.frame;
  bool overdue = now >= win.last_present + 3 * win.frame;
  if (now >= due && (deadline - now > win.present_cost || overdue)) {
    Present(false);
    return Clock::time_point::max();
  }
  return std::max(due, now);
}

// ---- input ----

int WindowDisplay() {
  int display = SDL_GetWindowDisplayIndex(win.window);
  return display < 0 ? 0 : display;
}

// The window itself is made as large as the display before it is put in full
// screen: with no window manager (a bare kiosk session) nothing else resizes
// it, and the full-screen state alone would leave the picture drawn for the
// display into a window of the old size, cropped and off centre.
void SetFullscreen(bool on) {
  if (on == win.fullscreen) return;
  win.fullscreen = on;
  if (on) {
    SDL_GetWindowSize(win.window, &win.windowed_w, &win.windowed_h);
    SDL_Rect display{0, 0, kScreenWidth, kScreenHeight};
    SDL_GetDisplayBounds(WindowDisplay(), &display);
    SDL_SetWindowPosition(win.window, display.x, display.y);
    SDL_SetWindowSize(win.window, display.w, display.h);
    SDL_SetWindowFullscreen(win.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(win.window, 0);
    SDL_SetWindowSize(win.window, win.windowed_w, win.windowed_h);
    int display = WindowDisplay();
    SDL_SetWindowPosition(win.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  win.repaint = true;
}

// Where a point of the window falls on the screen: the picture's own
// scaling and letterboxing, in output pixels (which differ from window units
// on high-density displays).
void WindowToScreen(double window_x, double window_y, int& x, int& y) {
  int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(win.window, &window_w, &window_h);
  SDL_GetRendererOutputSize(win.renderer, &out_w, &out_h);
  sdl_view::WindowToScreen(window_x, window_y, window_w, window_h, out_w, out_h, x, y);
}

void WindowSize(int& w, int& h) {
  SDL_GetWindowSize(win.window, &w, &h);
}

constexpr sdl_input::Geometry kWindowGeometry{WindowToScreen, WindowSize};

void AudioDeviceLost();

void Handle(const SDL_Event& e) {
  const sdl_input::Taken taken = sdl_input::Take(e, kWindowGeometry);
  if (taken.toggle_fullscreen && !win.kiosk) SetFullscreen(!win.fullscreen);
  if (taken.input) return;
  switch (e.type) {
    case SDL_QUIT:
      // The window's close (and Alt+F4), except in the child-proof mode,
      // where only the system's own end (SIGTERM at logout) comes here.
      win.quit_requested = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        win.repaint = true;
      break;
    case SDL_AUDIODEVICEREMOVED:
      if (!e.adevice.iscapture && e.adevice.which == sound.device) AudioDeviceLost();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      win.shown_valid = false;
      win.repaint = true;
      break;
    default:
      break;
  }
}

// After input: a closed window ends the program from the wait it was in, and
// the system cursor follows what the program wants.
void AfterInput() {
  if (win.quit_requested) {
    win.quit_requested = false;  // the shutdown steps may wait, and come back here
    program::Quit();
  }
  bool wanted = mouse_driver::CursorShown();
  if (wanted != win.cursor_visible) {
    win.cursor_visible = wanted;
    SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
  }
}

// Takes in every waiting event; true if there was one.
bool TakeEvents() {
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    Handle(e);
    any = true;
  }
  any = sdl_input::AfterEvents() || any;
  AfterInput();
  audio::WriteHandedOutput();  // the audio thread's trace lines and samples
  return any;
}

bool HoldIdleDevice();
void ReleaseDevice();

// Waits up to timeout_ms (-1: for ever) for an event and takes in all that
// came. A device held still is given back before anything is handled.
bool WaitForEvents(int timeout_ms) {
  SDL_Event e;
  bool held = HoldIdleDevice();
  // A sound dying away (a tune's last notes) leaves the engine idle a moment
  // later: a long wait looks again then.
  if (Sounding() && !held && (timeout_ms < 0 || timeout_ms > kIdleCheckMs))
    timeout_ms = kIdleCheckMs;
  timeout_ms = sdl_input::WaitLimitMs(timeout_ms);
  bool any = timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms);
  if (held) ReleaseDevice();
  if (any) Handle(e);
  return TakeEvents() || any;
}

// ---- time and sound ----

uint64_t NowMs() {
  return static_cast<uint64_t>(duration_cast<milliseconds>(Clock::now() - start_time).count());
}

// With no device the engine runs on the main flow's clock, up to now.
void RenderSilently() {
  if (sound.silent) audio::RenderUntilMs(NowMs());
}

int WholeMs(Clock::duration d) {
  return static_cast<int>(duration_cast<milliseconds>(d).count());
}
int WholeMsUp(Clock::duration d) {
  return WholeMs(d + milliseconds(1) - Clock::duration(1));
}

// The system's sound libraries write complaints of their own on stderr when a
// machine has no sound card; the program then runs silently, and says so in
// one line of its own.
struct QuietStderr {
  int saved = dup(STDERR_FILENO);
  QuietStderr() {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
};

// Once a run, whatever the reason: the sound is gone, the program goes on.
void SaySilent(const std::string& why) {
  if (sound.said_silent) return;
  sound.said_silent = true;
  std::fprintf(stderr, "qez: %s; the program goes on without sound\n", why.c_str());
}

bool OpenAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  int frames = 0;
  sound.device = sdl_audio::OpenEngineDevice(kAudioBufferFrames, frames);
  if (!sound.device) return false;
  sound.silent = false;
  // The time it took to open the window and the device, rendered into the
  // void, so that the device's samples and the main flow's clock agree.
  audio::RenderUntilMs(NowMs());
  audio::SetClock(audio::Clock::kRealTime, frames);
  SDL_PauseAudioDevice(sound.device, 0);
  return true;
}

void OpenAudio() {
  sound.silent = true;
  bool opened;
  {
    QuietStderr quiet;
    opened = OpenAudioDevice();
  }
  if (opened) return;
  const char* why = SDL_GetError();
  SaySilent(std::string("no sound device") + (why && *why ? std::string(" (") + why + ")" : ""));
}

// A device that goes away (unplugged headphones, a stopped sound server) no
// longer calls back: the engine goes on rendering into the void from the main
// flow, so the tick handler and the tone timings keep running.
void AudioDeviceLost() {
  CloseDevice();
  sound.silent = true;
  audio::SetClock(audio::Clock::kVirtual, 0);
  SaySilent("the sound device went away");
}

void LockDevice() {
  SDL_LockAudioDevice(sound.device);
}
void UnlockDevice() {
  SDL_UnlockAudioDevice(sound.device);
}

// SDL's audio thread wakes every device buffer (5.8 ms) whatever it plays,
// paused or not: on a silent screen that costs more than all the rest. While nothing can sound the
// main flow holds the device's lock as it waits, and the thread sleeps on it. Before anything can
// sound again the engine catches up with the clock, so ticks and tone lengths stay exact.
bool HoldIdleDevice() {
  if (!Sounding()) return false;
  LockDevice();
  if (audio::Idle()) return true;
  UnlockDevice();
  return false;
}

void ReleaseDevice() {
  audio::CatchUp();
  UnlockDevice();
}

// ---- the backend's operations ----

void Sleep(uint32_t ms) {
  win.polling = false;
  Clock::time_point deadline = Clock::now() + milliseconds(ms);
  for (;;) {
    TakeEvents();
    RenderSilently();
    Clock::time_point now = Clock::now();
    Clock::time_point next_present = PresentIfDue(now, deadline);
    now = Clock::now();
    if (now >= deadline) break;
    Clock::time_point wake = std::min(deadline, next_present);
    Clock::duration left = wake - now;
    if (left >= milliseconds(2)) {
      WaitForEvents(WholeMs(left) - 1);
    } else if (left > kSpinMargin) {
      std::this_thread::sleep_for(left - kSpinMargin);
    } else {
      while (Clock::now() < wake) {
      }
      if (wake == deadline) break;  // taking in events now would only make it late
    }
  }
  RenderSilently();
}

// A poll right after a wait returns at once, and shows nothing either: what
// the program draws between a wait and that poll (the other colour of a blink)
// is drawn over before the next wait, which shows what the program rests on.
void PollIdle() {
  bool paced = win.polling;
  win.polling = true;
  bool any = TakeEvents();
  RenderSilently();
  if (!paced) return;
  Clock::time_point now = Clock::now();
  PresentIfDue(now, Clock::time_point::max());
  if (any) return;
  // Up to the next display frame (on a grid of frames from the start), or the
  // first event.
  Clock::duration since_start = now - start_time;
  Clock::time_point next_frame = start_time + (since_start / win.frame + 1) * win.frame;
  WaitForEvents(std::max(1, WholeMsUp(next_frame - now)));
  RenderSilently();
}

void BlockForInput() {
  win.polling = false;
  for (;;) {
    bool any = TakeEvents();
    RenderSilently();
    Clock::time_point now = Clock::now();
    Clock::time_point next_present = PresentIfDue(now, Clock::time_point::max());
    if (any) return;
    int timeout = sound.silent ? kSilentWakeMs : -1;
    if (next_present != Clock::time_point::max()) {
      int until_present = std::max(1, WholeMs(next_present - now) + 1);
      timeout = timeout < 0 ? until_present : std::min(timeout, until_present);
    }
    if (WaitForEvents(timeout)) return;
  }
}

// The mascot the build drew for the desktop's menus, on the window too; a data
// folder without it leaves the system's own icon.
void SetWindowIcon() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, files::DataPath("icon.png").c_str())) return;
  image.format = PNG_FORMAT_RGBA;
  if (image.width > 1024 || image.height > 1024) return png_image_free(&image);
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 32,
      static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)), SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(win.window, icon);
  SDL_FreeSurface(icon);
}

bool OpenWindow(int scale_option, bool fullscreen, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first click counts
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Child-proof: closing the window is only a window event, which is ignored.
  if (win.kiosk) SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  bool initialised;
  {
    // Display libraries probed on the way (a Wayland client without its
    // runtime directory, say) write complaints of their own; the one line
    // the user gets is ours.
    QuietStderr quiet;
    initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  if (!initialised) {
    error = SDL_GetError();
    return false;
  }
  // With no display SDL falls back to drivers that draw nowhere; a window no
  // one can see would wait for a key for ever. Only on request, then.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool invisible =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                 std::strcmp(driver, "evdev") == 0);
  if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
    error =
        "no display found (DISPLAY or WAYLAND_DISPLAY is not set or cannot "
        "be reached)";
    SDL_Quit();
    return false;
  }
  SDL_Rect desktop{0, 0, kScreenWidth, kScreenHeight};
  SDL_GetDisplayUsableBounds(0, &desktop);
  int scale = sdl_view::ChooseWindowScale(scale_option, desktop.w, desktop.h);
  if (scale_option > scale)
    std::fprintf(stderr, "qez: --scale %d does not fit on the display; using --scale %d\n",
                 scale_option, scale);
  win.windowed_w = kScreenWidth * scale;
  win.windowed_h = kScreenHeight * scale;
  SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, win.windowed_w, win.windowed_h};
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) {
    // As large as the display from the start (see SetFullscreen).
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_GetDisplayBounds(0, &place);
  }
  win.fullscreen = fullscreen;
  win.window = SDL_CreateWindow("qez", place.x, place.y, place.w, place.h, flags);
  if (win.window) {
    // No vsync: a present must never hold up a 1 ms wait.
    win.renderer = SDL_CreateRenderer(win.window, -1, 0);
    if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (win.renderer)
    // 32-bit pixels with no alpha: copied as they are, never blended.
    win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (!win.texture) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(win.window, kScreenWidth / 4, kScreenHeight / 4);
  SetWindowIcon();
  // Child-proof: the desktop's own shortcuts (switching windows, its menus)
  // reach the program instead, which ignores them.
  if (win.kiosk) SDL_SetWindowKeyboardGrab(win.window, SDL_TRUE);
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(win.window);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 30)
    win.frame = microseconds(1000000 / std::min(mode.refresh_rate, 240));
  SDL_ShowCursor(SDL_DISABLE);
  win.cursor_visible = false;
  SDL_StartTextInput();
  return true;
}

}  // namespace

bool Start(const Options& options) {
  start_time = Clock::now();
  win.kiosk = options.kiosk;
  std::string error;
  if (!OpenWindow(options.scale, options.fullscreen, error)) {
    std::fprintf(stderr, "qez: cannot open a window: %s\n", error.c_str());
    return false;
  }
  OpenAudio();
  backend::Install({Sleep, PollIdle, BlockForInput, NowMs, Close});
  return true;
}

bool OpenWindowOnly(int scale, std::string& error) {
  start_time = Clock::now();
  return OpenWindow(scale, false, error);
}

void PresentNow(bool whole_frame) {
  Present(whole_frame);
}

void DrawFrameNow(bool whole_frame) {
  DrawFrame(whole_frame);
}

std::string RendererName() {
  SDL_RendererInfo info{};
  if (!win.renderer || SDL_GetRendererInfo(win.renderer, &info) != 0) return "";
  return info.name;
}

void SleepMs(uint32_t ms) {
  Sleep(ms);
}

void Close() {
  // The callback must not run while the program's state is torn down.
  if (!CloseDevice()) {
    RenderSilently();
    sound.silent = false;
  }
  if (win.texture) SDL_DestroyTexture(win.texture);
  if (win.renderer) SDL_DestroyRenderer(win.renderer);
  if (win.window) SDL_DestroyWindow(win.window);
  win.texture = nullptr;
  win.renderer = nullptr;
  win.window = nullptr;
  win.shown_valid = false;
  SDL_Quit();
}

}  // namespace sdl_backend
