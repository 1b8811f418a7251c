/*
 * Draws the parts that screens share, with positions kept in the global Layout. The text cursor or
 * the four box corners are set there first, and the write and box routines turn these coarse units
 * into pixels. The opening effect and the question screen pause between their steps, so they
 * return only once the animation is over.
 */
#include "shell/screen.h"

#include "platform/graph.h"
#include "platform/timing.h"
#include "shell/question_state.h"
#include "shell/shell_state.h"

ScreenLayout Layout;

void ClearScreen() {
  ClearDevice();
}

// Column 3, row 2 is stored as 6 and 4, and WriteAtCursorIn then draws at pixel 8 * 6 = 48 across
// and 9 * 4 - 9 = 27 down. Writing does not move the cursor.
void SetTextCursor(int16_t column, int16_t row) {
  Layout.TextColumn = static_cast<int16_t>(2 * column);
  Layout.TextRow = static_cast<int16_t>(2 * row);
}

namespace {
void WriteAtCursorIn(uint16_t colour, std::string_view text) {
  SetColor(colour);
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetTextJustify(LeftText, TopText);
  OutTextXY(8 * Layout.TextColumn, 9 * Layout.TextRow - 9, text);
}
}  // namespace

void WriteAtCursor(std::string_view text) {
  WriteAtCursorIn(Yellow, text);
}
void WriteAtCursorRed(std::string_view text) {
  WriteAtCursorIn(LightRed, text);
}

std::string IntToText(int32_t n) {
  return std::to_string(n);
}

void DrawBox() {
  const int left = 2 * Layout.BoxLeft, top = 2 * Layout.BoxTop;
  const int right = 2 * Layout.BoxRight, bottom = 2 * Layout.BoxBottom;
  Line(left, top, right, top);
  Line(right, top, right, bottom);
  Line(right, bottom, left, bottom);
  Line(left, bottom, left, top);
}

void DrawBoxMagenta() {
  SetColor(LightMagenta);
  DrawBox();
}

void DrawBoxGreen() {
  SetColor(Green);
  DrawBox();
}

void OpeningEffect() {
  const int w = GetMaxX(), h = GetMaxY();
  ClearScreen();
  SetFillStyle(SolidFill, Yellow);
  // The yellow frame grows by w / 60 a step and the black one by w / 70, so yellow runs ahead:
  // with w at 639 the steps are 10 and 9 pixels.
  for (int i = 1; i <= 33; ++i) {
    SetColor(Yellow);
    Rectangle(w / 2 - (w / 60) * i, h / 2 - (h / 60) * i, w / 2 + (w / 60) * i,
              h / 2 + (h / 60) * i);
    SetColor(Black);
    Rectangle(w / 2 - (w / 70) * i, h / 2 - (h / 70) * i, w / 2 + (w / 70) * i,
              h / 2 + (h / 70) * i);
    if (SoundOn()) {
      ToneOn(static_cast<uint32_t>(RandomBelow(110) + 110));
      WaitMs(1);
      ToneOff();
    }
    // Today's machines draw all 33 frames at once; the pause lets the zoom be
    // seen, about one display frame a step.
    WaitMs(screen::kZoomStepMs);
  }
  ToneOff();
  SetFillStyle(SolidFill, Yellow);
  Bar(0, 0, w, h);
  SetFillStyle(SolidFill, Black);
  Bar(19, 19, w - 19, h - 19);
}

namespace {
// In half-resolution units, as DrawBox expects; right_inset counts back from half the screen
// width, so the right edge follows the width.
struct Frame {
  int16_t left, top, right_inset, bottom;
  uint16_t colour;
};
// From the outside in: magenta, magenta, green, green, magenta, magenta, two
// pixels apart, with the question band above them.
constexpr Frame kPanelFrames[] = {
    {1, 23, 0, 199, LightMagenta}, {2, 24, 1, 198, LightMagenta}, {3, 25, 2, 197, Green},
    {4, 26, 3, 196, Green},        {5, 27, 4, 195, LightMagenta}, {6, 28, 5, 194, LightMagenta},
};
}  // namespace

void ShowQuestionScreen() {
  ClearScreen();
  SetTextStyle(DefaultFont, HorizDir, 2);
  // Redraws the same text in place in colours 1 to 11, waiting 200 ms before each.
  for (uint16_t c = 1; c <= 11; ++c) {
    SetColor(c);
    WaitMs(200);
    OutTextXY(25, 15, Question.QuestionText);
  }
  Layout.BoxLeft = 1;
  Layout.BoxTop = 1;
  Layout.BoxRight = static_cast<int16_t>(GetMaxX() / 2);
  Layout.BoxBottom = 20;
  DrawBoxMagenta();
  for (const Frame& f : kPanelFrames) {
    Layout.BoxLeft = f.left;
    Layout.BoxTop = f.top;
    Layout.BoxRight = static_cast<int16_t>(GetMaxX() / 2 - f.right_inset);
    Layout.BoxBottom = f.bottom;
    SetColor(f.colour);
    DrawBox();
  }
  SetColor(LightRed);
}
