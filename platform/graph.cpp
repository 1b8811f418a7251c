// Placeholder graphics layer: state and the simplest operations, so the rest of
// the program builds while the real layer is written.
#include "platform/graph.h"

#include <algorithm>
#include <cstring>

namespace {
struct GraphState {
  uint8_t fb[kScreenWidth * kScreenHeight] = {};
  uint64_t generation = 0;
  uint16_t colour = White;
  FillSettingsType fill{SolidFill, White};
  uint8_t user_fill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  LineSettingsType line{SolidLn, 0xFFFF, NormWidth};
  TextSettingsType text{DefaultFont, HorizDir, 1, LeftText, TopText};
  int16_t result = grOk;
} g;

void Plot(int x, int y, uint16_t c) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  g.fb[y * kScreenWidth + x] = static_cast<uint8_t>(c & 15);
}
}  // namespace

void InitGraph(int16_t& driver, int16_t& mode, std::string_view) {
  driver = 9;
  mode = 2;
  g = GraphState{};
  ++g.generation;
}
void CloseGraph() {}
void ClearDevice() {
  std::memset(g.fb, 0, sizeof g.fb);
  ++g.generation;
}
int GetMaxX() { return kScreenWidth - 1; }
int GetMaxY() { return kScreenHeight - 1; }
void SetColor(uint16_t c) { g.colour = c & 15; }
uint16_t GetColor() { return g.colour; }
void SetFillStyle(uint16_t p, uint16_t c) {
  if (p > UserFill) {
    g.result = grError;
    return;
  }
  g.fill = {static_cast<int16_t>(p), static_cast<int16_t>(c & 15)};
}
void SetFillPattern(const FillPatternType p, uint16_t c) {
  std::memcpy(g.user_fill, p, 8);
  g.fill = {UserFill, static_cast<int16_t>(c & 15)};
}
void GetFillPattern(FillPatternType p) { std::memcpy(p, g.user_fill, 8); }
void GetFillSettings(FillSettingsType& s) { s = g.fill; }
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  g.line = {static_cast<int16_t>(style), pattern, static_cast<int16_t>(thickness)};
}
void GetLineSettings(LineSettingsType& s) { s = g.line; }
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size) {
  g.text.font = static_cast<int16_t>(font);
  g.text.direction = static_cast<int16_t>(direction);
  g.text.charsize = static_cast<int16_t>(size);
}
void SetTextJustify(uint16_t h, uint16_t v) {
  g.text.horiz = static_cast<int16_t>(h);
  g.text.vert = static_cast<int16_t>(v);
}
void GetTextSettings(TextSettingsType& s) { s = g.text; }
void OutTextXY(int, int, std::string_view) { ++g.generation; }
int TextWidth(std::string_view t) { return static_cast<int>(t.size()) * 8 * g.text.charsize; }
int TextHeight(std::string_view) { return 8 * g.text.charsize; }
void PutPixel(int x, int y, uint16_t c) {
  Plot(x, y, c);
  ++g.generation;
}
uint16_t GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return g.fb[y * kScreenWidth + x];
}
void Line(int, int, int, int) { ++g.generation; }
void Rectangle(int, int, int, int) { ++g.generation; }
void Bar(int x1, int y1, int x2, int y2) {
  for (int y = std::max(0, std::min(y1, y2)); y <= std::min(kScreenHeight - 1, std::max(y1, y2)); ++y)
    for (int x = std::max(0, std::min(x1, x2)); x <= std::min(kScreenWidth - 1, std::max(x1, x2)); ++x)
      Plot(x, y, g.fill.color);
  ++g.generation;
}
void Circle(int, int, int) { ++g.generation; }
void Ellipse(int, int, uint16_t, uint16_t, int, int) { ++g.generation; }
void FillEllipse(int, int, int, int) { ++g.generation; }
void PieSlice(int, int, uint16_t, uint16_t, int) { ++g.generation; }
void FillPoly(int, const PointType*) { ++g.generation; }
uint32_t ImageSize(int, int, int, int) { return 4; }
void GetImage(int, int, int, int, void*) {}
void PutImage(int, int, const void*, uint16_t) { ++g.generation; }
int16_t GraphResult() {
  int16_t r = g.result;
  g.result = grOk;
  return r;
}
const uint8_t* Framebuffer() { return g.fb; }
uint64_t FramebufferGeneration() { return g.generation; }
