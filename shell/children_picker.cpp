// The second settings page's picker of the children: the program's pictures
// in a grid, the chosen ones framed with their place in the order shown.
#include <algorithm>

#include "data/texts.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/children.h"
#include "shell/choices.h"
#include "shell/language.h"
#include "shell/screen.h"
#include "shell/screen_input.h"

namespace {

constexpr int kPictures = progress::kLastChild;
constexpr int kRowLength = 8;
constexpr int kPicturePx = 36;

bool RightToLeft() {
  return Language.Pack->right_to_left;
}

std::vector<int>& Set() {
  return Choices.Children;
}

// The cursor's frame at the cell's edge, the chosen one's inside it, clear of
// the picture, with its place in the order at the top left.
void DrawCursor(int picture, bool on) {
  int left = 0, top = 0;
  children::PickerCell(picture, RightToLeft(), left, top);
  SetColor(on ? LightCyan : Black);
  Rectangle(left + 1, top + 1, left + children::kCellWidth - 2, top + children::kCellHeight - 2);
}

void DrawMark(int picture) {
  int left = 0, top = 0;
  children::PickerCell(picture, RightToLeft(), left, top);
  const auto at = std::find(Set().begin(), Set().end(), picture);
  const bool chosen = at != Set().end();
  SetColor(chosen ? Yellow : Black);
  Rectangle(left + 3, top + 3, left + children::kCellWidth - 4, top + children::kCellHeight - 4);
  SetFillStyle(SolidFill, Black);
  Bar(left + 5, top + 5, left + 14, top + 14);
  if (!chosen) return;
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(left + 6, top + 6, IntToText(static_cast<int32_t>(at - Set().begin() + 1)));
}

// On black, as the pictures are drawn everywhere else: the words a picture
// writes stand where its full size puts them, and black they vanish there.
void DrawPicker() {
  ClearScreen();
  SetTextStyle(DefaultFont, HorizDir, 3);
  SetColor(LightMagenta);
  OutTextXY(320 - 12 * static_cast<int>(texts::ChildrenTitle.size()), 60, texts::ChildrenTitle);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(LightGreen);
  OutTextXY(100, 400, texts::ChildrenHint);
  OutTextXY(100, 420, texts::ChildrenHintBack);
  for (int picture = 1; picture <= kPictures; ++picture) {
    int left = 0, top = 0;
    children::PickerCell(picture, RightToLeft(), left, top);
    children::DrawChildPicture(picture, left + (children::kCellWidth - kPicturePx) / 2, top + 6,
                               kPicturePx);
    DrawMark(picture);
  }
}

// Adds the picture at the end of the order, or takes it away; a seventh is
// not taken.
void Toggle(int picture) {
  auto at = std::find(Set().begin(), Set().end(), picture);
  if (at != Set().end())
    Set().erase(at);
  else if (Set().size() < children::kMaxChildren)
    Set().push_back(picture);
  for (int p = 1; p <= kPictures; ++p) DrawMark(p);
}

int tapped = 0;

pointer::Keys PickerPress(pointer::Button, int x, int y) {
  if (screen_input::SettingsRowAt(x, y) == screen_input::kSettingsHints) return {KeyEsc};
  tapped = children::PickerPictureAt(x, y, RightToLeft());
  if (tapped == 0) return {};
  return {KeyEnter};
}

// The cursor moved by one the way the screen shows it, or a row up or down,
// around the grid's ends.
int Moved(int picture, int by) {
  return (picture - 1 + by + kPictures) % kPictures + 1;
}

// The picker: the pictures in a grid, Enter or a tap adds or takes away the
// one framed, ESC or the hint rows go back.
void ChildrenPicker() {
  screen_input::MapScope map({PickerPress, nullptr});
  tapped = 0;
  DrawPicker();
  int at = Set().empty() ? 1 : Set().front();
  for (;;) {
    DrawCursor(at, true);
    uint8_t key = ReadKeyCode();
    // An extended key's scan code follows its 0.
    if (key == 0 && KeyWaiting()) key = ReadKeyCode();
    DrawCursor(at, false);
    const int sideways = RightToLeft() ? -1 : 1;
    switch (key) {
      case KeyEsc:
        return;
      case KeyEnter:
        if (tapped != 0) at = tapped;
        tapped = 0;
        Toggle(at);
        break;
      case ScanLeft:
        at = Moved(at, -sideways);
        break;
      case ScanRight:
        at = Moved(at, sideways);
        break;
      case ScanUp:
        at = Moved(at, -kRowLength);
        break;
      case ScanDown:
        at = Moved(at, kRowLength);
        break;
      default:
        break;
    }
  }
}

}  // namespace

settings_more::Row ChildrenRow() {
  settings_more::Row row;
  row.label = texts::MoreChildren;
  row.current = [] { return -1; };
  row.value_text = [] { return IntToText(static_cast<int32_t>(Set().size())); };
  row.open = ChildrenPicker;
  return row;
}
