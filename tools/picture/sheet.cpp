/*
 * Renders pictures at a fixed set of scales, either into one image of colour numbers or onto a
 * single screen for one pack. Build lists its cells, sizes a canvas from the scale and box tables,
 * then takes one cell at a time: load, draw each scale on the graphics screen, copy that rectangle
 * to the canvas, free the handle. DrawPackScreen makes no canvas and leaves its drawing on the
 * screen. Both work through the shared graphics screen and the shared Pictures state, so a status
 * must be read before the next picture call. Failures become lines in a problems list and the
 * drawing goes on.
 */
#include "tools/picture/sheet.h"

#include <algorithm>
#include <filesystem>

#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/files.h"
#include "platform/graph.h"

namespace sheet {

std::vector<Use> UsesOf(int number) {
  if (number == 47) return {{2, 2, 1}, {1, 3, 1}, {5, 12, -1}};
  if (number == 48) return {{2, 3, 1}};
  // Every other number shares these six scales, a pack's own pictures included, since only the
  // number is looked at.
  std::vector<Use> uses = {{1, 6, 1}, {7, 24, 1}, {1, 3, 1}, {4, 10, 1}, {10, 16, 1}, {2, 3, 1}};
  if (number == 17) uses.push_back({14, 12, -1});
  return uses;
}

Box BoxOf(int number) {
  if (number == 47) return {270, 300};
  if (number == 48) return {140, 160};  // the dial must fit its answer place
  return {180, 180};
}

namespace {

constexpr int kColumns = 2;
// Must hold the widest cell: picture 17 takes 742 pixels, its seven slots of 30, 53, 60, 72, 113,
// 120 and 210 with a gap of 12 after each.
constexpr int kColumnWidth = 780;
constexpr int kGap = 12;
constexpr int kLabelHeight = 14;
constexpr int kMargin = 10;  // where a slot is drawn on the screen before copying
constexpr uint8_t kFrameColour = DarkGray;

// Rounds up, so that a partly covered last pixel still belongs to the slot: 180 units at 7/24 give
// (1260 + 23) / 24 = 53, where plain division gives 52.
int Scaled(int units, const Use& use) {
  return (units * use.num + use.den - 1) / use.den;
}

struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;
  void Set(int x, int y, uint8_t c) {
    // Points outside the canvas are dropped, so callers need not clip. The cast comes before the
    // product to keep the index from being worked out in int.
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
  }
  // The screen rectangle (sx, sy, w, h) to (x, y).
  void CopyScreen(int sx, int sy, int w, int h, int x, int y) {
    const uint8_t* fb = Framebuffer();
    // Only the far screen edges are checked here, so sx and sy must not be negative.
    for (int row = 0; row < h && sy + row < kScreenHeight; ++row)
      for (int col = 0; col < w && sx + col < kScreenWidth; ++col)
        Set(x + col, y + row, fb[(sy + row) * kScreenWidth + sx + col]);
  }
  // The frame lies one pixel outside the w by h area and covers none of the picture. The gap
  // between slots and the label strip leave room for it.
  void Frame(int x, int y, int w, int h) {
    for (int i = -1; i <= w; ++i) Set(x + i, y - 1, kFrameColour), Set(x + i, y + h, kFrameColour);
    for (int i = -1; i <= h; ++i) Set(x - 1, y + i, kFrameColour), Set(x + w, y + i, kFrameColour);
  }
};

// Wipes the screen to draw the text, so anything still wanted from it must be copied first.
void Label(Canvas& canvas, const std::string& text, uint8_t colour, int x, int y) {
  ClearDevice();
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
  SetColor(colour);
  OutTextXY(0, 0, text);
  canvas.CopyScreen(0, 0, kColumnWidth - kGap, 8, x, y);
}

int CellWidth(int number) {
  int w = 0;
  for (const Use& use : UsesOf(number)) w += Scaled(BoxOf(number).width, use) + kGap;
  return w;
}

int CellHeight(int number) {
  int h = 0;
  for (const Use& use : UsesOf(number)) h = std::max(h, Scaled(BoxOf(number).height, use));
  return kLabelHeight + h + kGap;
}

// The picture as the store gives it while the pack `code` is in use (none:
// the default pack).
PictureHandle LoadAsPack(const std::string& code, int number) {
  Pictures.PackFolder = code.empty() ? "" : "lang/" + code + "/";
  PictureHandle handle = LoadPicture(static_cast<int16_t>(number));
  // The folder ends up empty whatever it held before, so later loads use the default pack.
  Pictures.PackFolder.clear();
  return handle;
}

// A picture that cannot be loaded still fills its slots, with crosses, so the layout depends on
// the number alone.
void DrawCell(Canvas& canvas, const PackPicture& cell, int x, int y,
              std::vector<std::string>& problems) {
  const int number = cell.number;
  PictureHandle handle = LoadAsPack(cell.code, number);
  std::string label = "pict" + std::to_string(number) + (cell.code.empty() ? "" : " " + cell.code);
  if (!handle) {
    label += Pictures.PictureStatus == Picture_IO_Error && Pictures.PictureDetail == 2
                 ? " missing"
                 : " cannot be loaded: status " + std::to_string(Pictures.PictureStatus) +
                       " detail " + std::to_string(Pictures.PictureDetail);
    problems.push_back(label);
  }
  Box box = BoxOf(number);
  int slot_x = x;
  std::string failures;
  for (const Use& use : UsesOf(number)) {
    int w = Scaled(box.width, use), h = Scaled(box.height, use);
    int top = y + kLabelHeight;
    ClearDevice();
    if (handle) {
      // With a negative stretch the picture extends left from its origin, which therefore goes to
      // the right edge of the slot: a width of 210 puts it at 220, and the copy below still starts
      // at kMargin.
      int16_t origin_x = static_cast<int16_t>(use.stretch < 0 ? kMargin + w : kMargin);
      DrawPicture(handle, origin_x, kMargin, use.num, use.den, use.stretch, 0);
      if (Pictures.PictureStatus != Picture_Ok)
        failures += " " + std::to_string(use.num) + "/" + std::to_string(use.den) + ": status " +
                    std::to_string(Pictures.PictureStatus) + " detail " +
                    std::to_string(Pictures.PictureDetail);
      canvas.CopyScreen(kMargin, kMargin, w, h, slot_x, top);
    } else {
      // No box is wider than it is tall, so the loop crosses the whole width, and i * h / w
      // spreads the rows over the height.
      for (int i = 0; i < std::min(w, h); ++i) {
        canvas.Set(slot_x + i, top + i * h / std::max(w, 1), LightRed);
        canvas.Set(slot_x + w - 1 - i, top + i * h / std::max(w, 1), LightRed);
      }
    }
    canvas.Frame(slot_x, top, w, h);
    slot_x += w + kGap;
  }
  // Without a handle failures stays empty, so a picture is entered in problems once at most.
  if (!failures.empty()) {
    label += failures;
    problems.push_back(label);
  }
  // Drawn last, because its text and colour depend on all the scales and because it clears the
  // screen.
  Label(canvas, label, handle && failures.empty() ? White : LightRed, x, y);
  if (handle) FreePicture(handle);
}

}  // namespace

std::vector<PackPicture> PackPictures(const std::string& code) {
  namespace fs = std::filesystem;
  std::vector<PackPicture> found;
  std::error_code error;
  // With the error argument a folder that cannot be opened yields no entries instead of an
  // exception.
  for (const fs::directory_entry& pack : fs::directory_iterator(files::DataPath("lang"), error)) {
    if (!code.empty() && pack.path().filename() != code) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(pack.path(), error)) {
      const std::string name = file.path().filename().string();
      // More than 8 characters means at least one digit between "pict" and ".grc"; it also keeps
      // the two iterators below in order.
      if (name.size() > 8 && name.rfind("pict", 0) == 0 && file.path().extension() == ".grc" &&
          std::all_of(name.begin() + 4, name.end() - 4,
                      [](char c) { return c >= '0' && c <= '9'; }))
        found.push_back({pack.path().filename().string(), std::stoi(name.substr(4))});
    }
  }
  // Directory order is not fixed. Numbers compare as numbers, so 9 comes before 10.
  std::sort(found.begin(), found.end(), [](const PackPicture& a, const PackPicture& b) {
    return a.code != b.code ? a.code < b.code : a.number < b.number;
  });
  return found;
}

void DrawPackScreen(const std::string& code, std::vector<std::string>& problems) {
  constexpr Use kScales[] = {{2, 3, 1}, {1, 3, 1}, {7, 24, 1}, {1, 6, 1}};
  const std::vector<PackPicture> pictures = PackPictures(code);
  if (pictures.empty()) problems.push_back("the pack " + code + " has no pictures of its own");
  if (pictures.size() > 6) problems.push_back("only six pictures fit: the rest are left out");
  ClearDevice();
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
  for (size_t k = 0; k < pictures.size() && k < 6; ++k) {
    // Two columns of three. The four slots of a picture take 120 + 60 + 53 + 30 and four gaps of
    // 10, 303 of the 320 pixels; the lowest row starts at 322 and its largest slot ends at 456.
    const int x0 = 10 + static_cast<int>(k % 2) * 320, y0 = 10 + static_cast<int>(k / 2) * 156;
    PictureHandle handle = LoadAsPack(code, pictures[k].number);
    std::string label = "pict" + std::to_string(pictures[k].number) + " " + code;
    if (!handle) label += " cannot be loaded";
    int x = x0;
    for (const Use& use : kScales) {
      const int side = Scaled(180, use);
      if (handle) {
        DrawPicture(handle, static_cast<int16_t>(x), static_cast<int16_t>(y0 + 14), use.num,
                    use.den, use.stretch, 0);
        if (Pictures.PictureStatus != Picture_Ok) label += " fails";
      }
      SetColor(kFrameColour);
      Rectangle(x - 1, y0 + 13, x + side, y0 + 14 + side);
      x += side + 10;
    }
    // The label's wording doubles as the record of failure: " fail" and " can" are searched for
    // here and below, so the messages and these tests must change together.
    SetColor(handle && label.find(" fail") == std::string::npos ? White : LightRed);
    OutTextXY(x0, y0, label);
    if (label.find(" can") != std::string::npos || label.find(" fail") != std::string::npos)
      problems.push_back(label);
    if (handle) FreePicture(handle);
  }
}

Image Build(const std::function<void(int, int)>& progress) {
  std::vector<PackPicture> cells;
  for (int n = 1; n <= 48; ++n) cells.push_back({"", n});
  for (const PackPicture& own : PackPictures()) cells.push_back(own);
  const int count = static_cast<int>(cells.size());
  // Rows of two cells; a row is as tall as its taller cell.
  std::vector<int> row_heights;
  // Heights come first because the canvas is allocated in one piece before any cell is drawn.
  for (int n = 0; n < count; n += kColumns) {
    int h = 0;
    for (int c = 0; c < kColumns && n + c < count; ++c)
      h = std::max(h, CellHeight(cells[static_cast<size_t>(n + c)].number));
    row_heights.push_back(h);
  }
  int width = kColumns * kColumnWidth + 2 * kGap;
  // Widens the canvas only, not the columns: a cell wider than kColumnWidth would run into its
  // right neighbour.
  for (const PackPicture& cell : cells) width = std::max(width, CellWidth(cell.number) + 2 * kGap);
  int height = kGap;
  for (int h : row_heights) height += h;
  Canvas canvas{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, Black)};
  Image image;
  int y = kGap;
  for (size_t row = 0; row < row_heights.size(); ++row) {
    for (int c = 0; c < kColumns; ++c) {
      int n = static_cast<int>(row) * kColumns + c;
      // An odd count leaves the last place of the last row empty.
      if (n >= count) break;
      progress(n + 1, count);
      DrawCell(canvas, cells[static_cast<size_t>(n)], kGap + c * kColumnWidth, y, image.problems);
    }
    y += row_heights[row];
  }
  ClearDevice();
  image.width = canvas.width;
  image.height = canvas.height;
  image.pixels = std::move(canvas.pixels);
  return image;
}

}  // namespace sheet
