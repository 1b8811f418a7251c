#include "platform/backend/sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/options.h"
#include "host/png.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/backend/sdl_bench.h"
#include "platform/backend/sdl_input.h"
#include "platform/backend/sdl_quiet.h"
#include "platform/backend/sdl_screen.h"
#include "platform/backend/sdl_sound.h"
#include "platform/backend/sdl_view.h"
#include "platform/backend/wait_policy.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/mouse_driver.h"
#include "platform/program.h"

namespace sdl_backend {
namespace {

using std::chrono::microseconds;

struct WindowState {
  SDL_Window* window = nullptr;
  bool fullscreen = false;
  // Child-proof: full screen stays, closing the window does nothing.
  bool kiosk = false;
  // The window's size out of full screen, to go back to.
  int windowed_w = kScreenWidth, windowed_h = kScreenHeight;
  bool cursor_visible = false;
} win;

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
  wait_policy::ScreenDamaged();
}

// Where a point of the window falls on the screen: the picture's own
// scaling and letterboxing, in output pixels (which differ from window units
// on high-density displays).
void WindowToScreen(double window_x, double window_y, int& x, int& y) {
  int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(win.window, &window_w, &window_h);
  sdl_screen::OutputSize(out_w, out_h);
  sdl_view::WindowToScreen(window_x, window_y, window_w, window_h, out_w, out_h, x, y);
}

void WindowSize(int& w, int& h) {
  SDL_GetWindowSize(win.window, &w, &h);
}

constexpr sdl_input::Geometry kWindowGeometry{WindowToScreen, WindowSize};

void Handle(const SDL_Event& e) {
  const sdl_input::Taken taken = sdl_input::Take(e, kWindowGeometry);
  if (taken.toggle_fullscreen && !win.kiosk) SetFullscreen(!win.fullscreen);
  if (taken.input) return;
  switch (e.type) {
    case SDL_QUIT:
      // The window's close (and Alt+F4), except in the child-proof mode,
      // where only the system's own end (SIGTERM at logout) comes here.
      program::RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        wait_policy::ScreenDamaged();
      break;
    case SDL_AUDIODEVICEREMOVED:
      if (!e.adevice.iscapture) sdl_sound::Removed(e.adevice.which);
      break;
    default:
      break;
  }
}

// Takes in every waiting event; the system cursor follows what the program
// wants.
bool TakeEvents() {
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    Handle(e);
    any = true;
  }
  any = sdl_input::AfterEvents() || any;
  audio::WriteHandedOutput();  // the audio thread's trace lines and samples
  bool wanted = mouse_driver::CursorShown();
  if (wanted != win.cursor_visible) {
    win.cursor_visible = wanted;
    SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
  }
  return any;
}

bool AwaitEvent(int timeout_ms) {
  timeout_ms = sdl_input::WaitLimitMs(timeout_ms);
  return (timeout_ms < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, timeout_ms)) == 1;
}

void Nap(wait_policy::Clock::duration d) {
  std::this_thread::sleep_for(d);
}

constexpr wait_policy::Hooks kHooks{
    sdl_screen::Present,   AwaitEvent, Nap, TakeEvents, sdl_sound::RenderSilently, sdl_sound::Lock,
    sdl_sound::InputWakeMs};

// The mascot the build drew for the desktop's menus, on the window too; a data
// folder without it leaves the system's own icon.
void SetWindowIcon() {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (!png::ReadRgba(files::DataPath("icon.png"), 1024, pixels, width, height)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(win.window, icon);
  SDL_FreeSurface(icon);
}

bool OpenWindow(int scale_option, bool fullscreen, std::string& error) {
  sdl_screen::ChooseSurface();
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first click counts
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Child-proof: closing the window is only a window event, which is ignored.
  if (win.kiosk) SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  sdl_quiet::QuietWayland();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  program::HangUpAsTerminate();  // SDL's handler of SIGTERM is in place now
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
  if (!win.window || !sdl_screen::Open(win.window, error)) {
    if (!win.window) error = SDL_GetError();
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
    wait_policy::SetFrame(microseconds(1000000 / std::min(mode.refresh_rate, 240)));
  SDL_ShowCursor(SDL_DISABLE);
  win.cursor_visible = false;
  SDL_StartTextInput();
  return true;
}

}  // namespace

bool Start(const Options& options) {
  wait_policy::Start(kHooks, {});
  win.kiosk = options.kiosk;
  std::string error;
  if (!OpenWindow(options.scale, options.fullscreen, error)) {
    program::Complain("cannot open a window: %s", error.c_str());
    return false;
  }
  sdl_sound::Open();
  backend::Install({wait_policy::Sleep, wait_policy::PollIdle, wait_policy::BlockForInput,
                    wait_policy::NowMs, Close});
  return true;
}

bool OpenWindowOnly(int scale, std::string& error) {
  wait_policy::Start(kHooks, {});
  return OpenWindow(scale, false, error);
}

void PresentNow(bool whole_frame) {
  wait_policy::PresentNow(whole_frame);
}

void DrawFrameNow(bool whole_frame) {
  sdl_screen::Draw(whole_frame);
}

std::string RendererName() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::string("window surface on ") + (driver ? driver : "?");
}

void SleepMs(uint32_t ms) {
  wait_policy::Sleep(ms);
}

void Close() {
  sdl_sound::Close();
  sdl_screen::Close();
  if (win.window) SDL_DestroyWindow(win.window);
  win.window = nullptr;
  SDL_Quit();
}

}  // namespace sdl_backend
