#include "platform/backend/sdl_screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/backend/sdl_view.h"
#include "platform/graph.h"
#include "platform/palette.h"

namespace sdl_screen {
namespace {

struct ScreenState {
  SDL_Window* window = nullptr;
  // What the window shows, as colour numbers: SDL's 8-bit surface with the
  // sixteen colours, the source of the colour conversion.
  SDL_Surface* shown = nullptr;
  SDL_Surface* colours = nullptr;  // the same in the window's pixel format, unscaled
  bool shown_valid = false;
} screen;

bool SameRow(const uint8_t* a, const uint8_t* b) {
  return std::memcmp(a, b, kScreenWidth) == 0;
}

// The first and last columns where two differing rows differ.
void DifferingColumns(const uint8_t* a, const uint8_t* b, int& left, int& right) {
  int x = 0;
  while (a[x] == b[x]) ++x;
  left = std::min(left, x);
  x = kScreenWidth - 1;
  while (a[x] == b[x]) --x;
  right = std::max(right, x);
}

uint8_t* ShownRow(int y) {
  return static_cast<uint8_t*>(screen.shown->pixels) + y * screen.shown->pitch;
}

// The rectangle of the screen whose pixels differ from what the window shows,
// taken into `shown`; empty when none do.
SDL_Rect TakeChange(bool whole_frame) {
  const uint8_t* fb = Framebuffer();
  int top = 0, bottom = kScreenHeight - 1, left = 0, right = kScreenWidth - 1;
  if (!whole_frame && screen.shown_valid) {
    while (top <= bottom && SameRow(fb + top * kScreenWidth, ShownRow(top))) ++top;
    while (bottom >= top && SameRow(fb + bottom * kScreenWidth, ShownRow(bottom))) --bottom;
    if (top > bottom) return {0, 0, 0, 0};
    left = kScreenWidth;
    right = -1;
    for (int y = top; y <= bottom; ++y)
      if (!SameRow(fb + y * kScreenWidth, ShownRow(y)))
        DifferingColumns(fb + y * kScreenWidth, ShownRow(y), left, right);
  }
  for (int y = top; y <= bottom; ++y)
    std::memcpy(ShownRow(y) + left, fb + y * kScreenWidth + left,
                static_cast<size_t>(right - left + 1));
  screen.shown_valid = true;
  return {left, top, right - left + 1, bottom - top + 1};
}

// Where a rectangle of the screen lands in the window's picture `r`.
SDL_Rect Scaled(const SDL_Rect& c, const sdl_view::Rect& r) {
  int x0 = r.x + c.x * r.w / kScreenWidth, x1 = r.x + (c.x + c.w) * r.w / kScreenWidth;
  int y0 = r.y + c.y * r.h / kScreenHeight, y1 = r.y + (c.y + c.h) * r.h / kScreenHeight;
  return {x0, y0, x1 - x0, y1 - y0};
}

void FillBars(SDL_Surface* out, const sdl_view::Rect& r) {
  const SDL_Rect bars[4] = {{0, 0, out->w, r.y},
                            {0, r.y + r.h, out->w, out->h - r.y - r.h},
                            {0, r.y, r.x, r.h},
                            {r.x + r.w, r.y, out->w - r.x - r.w, r.h}};
  const Uint32 black = SDL_MapRGB(out->format, 0, 0, 0);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(out, &bar, black);
}

// The unscaled copy in the window's pixel format, made again when the window
// gets a surface of another format.
bool MatchFormat(SDL_Surface* out) {
  if (screen.colours && screen.colours->format->format == out->format->format) return true;
  SDL_FreeSurface(screen.colours);
  screen.colours =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, out->format->format);
  screen.shown_valid = false;
  return screen.colours != nullptr;
}

// Draws what changed into the window's surface; the rectangle of the window
// to hand over (empty: nothing changed). A picture scaled by a fraction is
// drawn whole: a part scaled apart could round its edges otherwise than the
// whole.
SDL_Rect DrawChange(bool whole_frame, SDL_Surface*& out) {
  out = SDL_GetWindowSurface(screen.window);
  if (!out || !MatchFormat(out)) return {0, 0, 0, 0};
  const sdl_view::Rect r = sdl_view::ScreenRect(out->w, out->h);
  const bool fractional = r.w % kScreenWidth != 0 || r.h % kScreenHeight != 0;
  SDL_Rect change = TakeChange(whole_frame);
  if (change.w == 0 && !whole_frame) return change;
  if (change.w > 0) {
    SDL_Rect converted = change;
    SDL_BlitSurface(screen.shown, &change, screen.colours, &converted);
  }
  if (whole_frame) FillBars(out, r);
  // Outside the change `colours` already holds the screen.
  if (fractional || whole_frame) change = {0, 0, kScreenWidth, kScreenHeight};
  SDL_Rect target = Scaled(change, r);
  SDL_Rect place = target;
  if (r.w == kScreenWidth)
    SDL_BlitSurface(screen.colours, &change, out, &place);
  else
    SDL_BlitScaled(screen.colours, &change, out, &place);
  return whole_frame ? SDL_Rect{0, 0, out->w, out->h} : target;
}

}  // namespace

void ChooseSurface() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool Open(SDL_Window* window, std::string& error) {
  screen.window = window;
  screen.shown =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 8, SDL_PIXELFORMAT_INDEX8);
  if (!screen.shown) {
    error = SDL_GetError();
    return false;
  }
  SDL_Color palette[16];
  for (int c = 0; c < 16; ++c)
    palette[c] = {static_cast<Uint8>(kPalette[c] >> 16), static_cast<Uint8>(kPalette[c] >> 8),
                  static_cast<Uint8>(kPalette[c]), 255};
  SDL_SetPaletteColors(screen.shown->format->palette, palette, 0, 16);
  screen.shown_valid = false;
  SDL_Surface* out = SDL_GetWindowSurface(window);
  if (!out || !MatchFormat(out)) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

bool Present(bool whole_frame) {
  SDL_Surface* out = nullptr;
  SDL_Rect target = DrawChange(whole_frame, out);
  if (target.w <= 0 || target.h <= 0) return false;
  if (whole_frame)
    SDL_UpdateWindowSurface(screen.window);
  else
    SDL_UpdateWindowSurfaceRects(screen.window, &target, 1);
  return true;
}

void Draw(bool whole_frame) {
  SDL_Surface* out = nullptr;
  DrawChange(whole_frame, out);
}

void OutputSize(int& w, int& h) {
  SDL_Surface* out = screen.window ? SDL_GetWindowSurface(screen.window) : nullptr;
  w = out ? out->w : 0;
  h = out ? out->h : 0;
}

uint32_t PixelAt(int x, int y) {
  SDL_Surface* out = screen.window ? SDL_GetWindowSurface(screen.window) : nullptr;
  if (!out || x < 0 || y < 0 || x >= out->w || y >= out->h || out->format->BytesPerPixel != 4)
    return 0;
  Uint32 pixel = 0;
  std::memcpy(&pixel, static_cast<uint8_t*>(out->pixels) + y * out->pitch + x * 4, 4);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(pixel, out->format, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

void Close() {
  SDL_FreeSurface(screen.colours);
  SDL_FreeSurface(screen.shown);
  screen = ScreenState{};
}

}  // namespace sdl_screen
