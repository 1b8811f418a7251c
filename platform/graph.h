// The graphics layer: a BGI-style drawing interface on one 640x480 screen of
// colour numbers 0..15.
//
// Contract for callers:
// - Every operation draws into the framebuffer only. Nothing becomes visible
//   until the backend presents, which it does when the program waits (WaitMs,
//   a blocking ReadKeyCode, a KeyWaiting or mouse poll that finds nothing).
// - Every drawing is clipped to the screen. No argument, however wrong, makes
//   an operation write outside the framebuffer or read outside a caller's
//   buffer of ImageSize bytes.
// - Errors are reported only through GraphResult (the BGI numbers below);
//   reading it clears it. Drawing outside the screen is not an error.
// - Called from the program's main flow only; not thread-safe.
// - Codes 0..127 of the 8x8 font come from the standard glyphs; codes 128..255
//   are read, at each OutTextXY, through the upper-half font vector (1Fh) of
//   the machine model, so the glyph table the program installs is the one drawn.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// clang-format off
enum Colour : uint8_t {
  Black = 0, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

// Fill pattern numbers of SetFillStyle.
enum FillPattern : uint16_t {
  EmptyFill = 0, SolidFill, LineFill, LtSlashFill, SlashFill, BkSlashFill, LtBkSlashFill,
  HatchFill, XHatchFill, InterleaveFill, WideDotFill, CloseDotFill, UserFill
};

// Line styles of SetLineStyle.
enum LineStyle : uint16_t { SolidLn = 0, DottedLn, CenterLn, DashedLn, UserBitLn };
inline constexpr uint16_t NormWidth = 1;
inline constexpr uint16_t ThickWidth = 3;

// Text justification.
enum : uint16_t { LeftText = 0, CenterText = 1, RightText = 2 };
enum : uint16_t { BottomText = 0, TopText = 2 };
enum : uint16_t { HorizDir = 0, VertDir = 1 };
inline constexpr uint16_t DefaultFont = 0;

// PutImage modes.
enum PutMode : uint16_t { CopyPut = 0, XorPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };

// GraphResult numbers, as the BGI numbers them.
enum GraphError : int16_t {
  grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
  grInvalidDriver = -4, grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7,
  grFontNotFound = -8, grNoFontMem = -9, grInvalidMode = -10, grError = -11,
  grIOerror = -12, grInvalidFont = -13, grInvalidFontNum = -14
};
// clang-format on

struct PointType {
  int16_t x, y;
};

using FillPatternType = uint8_t[8];

struct FillSettingsType {
  int16_t pattern;
  int16_t color;
};

struct LineSettingsType {
  int16_t linestyle;
  uint16_t upattern;
  int16_t thickness;
};

struct TextSettingsType {
  int16_t font;
  int16_t direction;
  int16_t charsize;
  int16_t horiz;
  int16_t vert;
};

// Opens the screen (640x480, 16 colours) with the defaults: colour 15, solid
// fill in colour 15, solid 1-pixel lines, font 0 horizontal size 1, left/top
// justification, the screen cleared. The arguments are accepted as the BGI
// takes them; driver is set to the detected driver and mode to its mode.
void InitGraph(int16_t& driver, int16_t& mode, std::string_view path);
void CloseGraph();
void ClearDevice();
int GetMaxX();
int GetMaxY();

void SetColor(uint16_t colour);
uint16_t GetColor();
void SetFillStyle(uint16_t pattern, uint16_t colour);
void SetFillPattern(const FillPatternType pattern, uint16_t colour);
void GetFillPattern(FillPatternType pattern);
void GetFillSettings(FillSettingsType& settings);
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
void GetLineSettings(LineSettingsType& settings);
// Font 0, the 8x8 font, is the only font: fonts 1..10 give grFontNotFound and
// higher numbers grInvalidFontNum, a direction other than 0 and 1 grError,
// each leaving the style as it was. Sizes run 1..10; 0 is taken as 1 and
// anything above 10 as 10.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size);
// Justification places the text's box: left/top put its first column/row at
// the point, right/bottom its last, centre its middle (half the width or
// height, truncated, before the point). Values above 2 give grError.
void SetTextJustify(uint16_t horiz, uint16_t vert);
void GetTextSettings(TextSettingsType& settings);

// Text is a string of bytes in the program's character set. At size n each
// glyph pixel is an n x n block and characters follow every 8n pixels;
// vertical text is turned a quarter counter-clockwise and reads upwards.
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

void PutPixel(int x, int y, uint16_t colour);
uint16_t GetPixel(int x, int y);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
// A negative radius or semi-axis draws nothing.
void Circle(int x, int y, int radius);
// Angles are 16-bit words in degrees, 0 at three o'clock, counter-clockwise;
// a negative argument is its two's-complement word. Both are reduced modulo
// 360. With start <= end as passed, the arc runs counter-clockwise from start
// for end - start degrees (360 or more: all of it); with start > end, it runs
// counter-clockwise from end to start, so (422, 418) is 58..62 degrees.
void Ellipse(int x, int y, uint16_t start_angle, uint16_t end_angle, int x_radius, int y_radius);
void FillEllipse(int x, int y, int x_radius, int y_radius);
void PieSlice(int x, int y, uint16_t start_angle, uint16_t end_angle, int radius);
// Even-odd fill, then the closed outline in the line style. Fewer than three
// points draw the outline only; more than 1501 draw nothing (grNoScanMem).
void FillPoly(int num_points, const PointType* points);

// Bytes a buffer needs to hold the rectangle (x1, y1)-(x2, y2), edges included:
// a 4-byte header (width, height: 16 bits each, low byte first) and a byte a
// pixel. A side longer than 65535 has no size: 0 and grError.
uint32_t ImageSize(int x1, int y1, int x2, int y2);
// Pixels of the rectangle off the screen are stored as colour 0. PutImage
// reads no more than the header's width x height pixels, and mode 0..4 only.
void GetImage(int x1, int y1, int x2, int y2, void* buffer);
void PutImage(int x, int y, const void* buffer, uint16_t mode);

int16_t GraphResult();

// For the backends and tests: the framebuffer, row by row, one colour number
// (0..15) a pixel, and a counter that changes whenever any pixel may have.
const uint8_t* Framebuffer();
uint64_t FramebufferGeneration();
