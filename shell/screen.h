// Drawing routines every screen shares: the cleared screen, the coarse text
// grid with its two text styles, decimal numbers, half-resolution boxes, the
// zooming frames that open the main menu and the question screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ScreenLayout {
  // The text grid position, held doubled (SetTextCursor stores 2*column, 2*row).
  int16_t TextColumn = 0;
  int16_t TextRow = 0;
  // The corners of the next DrawBox, in half-resolution units; callers set all
  // four, and the values stay after it.
  int16_t BoxLeft = 0;
  int16_t BoxTop = 0;
  int16_t BoxRight = 0;
  int16_t BoxBottom = 0;
};
extern ScreenLayout Layout;

void ClearScreen();
void SetTextCursor(int16_t column, int16_t row);
// Yellow (WriteAtCursor) or light red (WriteAtCursorRed) text at size 2, at the
// pixel (16*column, 18*row - 9). Colour, size and left/top justification stay.
void WriteAtCursor(std::string_view text);
void WriteAtCursorRed(std::string_view text);
// Decimal text, a minus sign for negatives, no leading blanks or zeros.
std::string IntToText(int32_t n);
// Outline (2*BoxLeft, 2*BoxTop)-(2*BoxRight, 2*BoxBottom) in the current colour.
void DrawBox();
void DrawBoxMagenta();
void DrawBoxGreen();
// Zooming frames, then a black screen with a 19-pixel yellow border.
void OpeningEffect();
// The cleared screen, QuestionText blinking in its band for 2.2 s, then the
// striped frame; leaves colour 12 and text size 2.
void ShowQuestionScreen();

namespace screen {
// The pause after each of the 33 frames of OpeningEffect: about one display
// frame, so the zoom is seen as one.
inline constexpr uint32_t kZoomStepMs = 16;
}  // namespace screen
