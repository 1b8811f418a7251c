// The drawing settings a caller has, read back through the graphics layer's
// Get calls, to check that a drawing gives them back (unit tests and fuzzer).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/graph.h"

struct DrawingSettings {
  uint16_t colour;
  uint8_t user_fill[8];
  FillSettingsType fill;
  TextSettingsType text;
  LineSettingsType line;
};

inline DrawingSettings CurrentDrawingSettings() {
  DrawingSettings s;
  std::memset(&s, 0, sizeof s);
  s.colour = GetColor();
  GetFillPattern(s.user_fill);
  GetFillSettings(s.fill);
  GetTextSettings(s.text);
  GetLineSettings(s.line);
  return s;
}

inline bool SameDrawingSettings(const DrawingSettings& a, const DrawingSettings& b) {
  return a.colour == b.colour && std::memcmp(a.user_fill, b.user_fill, 8) == 0 &&
         a.fill.pattern == b.fill.pattern && a.fill.color == b.fill.color &&
         a.text.font == b.text.font && a.text.direction == b.text.direction &&
         a.text.charsize == b.text.charsize && a.text.horiz == b.text.horiz &&
         a.text.vert == b.text.vert && a.line.linestyle == b.line.linestyle &&
         a.line.upattern == b.line.upattern && a.line.thickness == b.line.thickness;
}
