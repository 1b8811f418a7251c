#include "shell/children.h"

#include <algorithm>
#include <charconv>

#include "data/texts.h"
#include "host/options.h"
#include "host/trace.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/program.h"
#include "shell/choices.h"
#include "shell/language.h"
#include "shell/main_menu.h"
#include "shell/question_state.h"
#include "shell/scanning.h"
#include "shell/screen.h"
#include "shell/screen_input.h"
#include "shell/shell_state.h"
#include "shell/spoken.h"

ChildrenRecord Children;

namespace {

// The who-is-playing screen: a place kPlaceWidth wide for each child, in a
// row across the middle, the picture in its upper part and the child's digit
// below it.
constexpr int kPlaceWidth = 100;
constexpr int kPlaceTop = 150, kPlaceBottom = 310;
constexpr int kWhoPicturePx = 90, kWhoPictureY = 165, kWhoDigitY = 275;

// The picker's grid: 8 columns of 70 pixels and 6 rows of 49 inside the
// settings' blue panel, between its title and its hint rows.
constexpr int kGridLeft = 40, kGridTop = 95;
constexpr int kGridColumns = 8, kGridRows = 6;
using children::kCellHeight;
using children::kCellWidth;

// The box of a picture in its own units: the mascot's is larger, the dial's
// stands lower (as the activities draw them).
int BoxSizeOf(int picture) {
  return picture == 47 ? 300 : 180;
}

}  // namespace

namespace children {

std::vector<int> FromText(std::string_view text, std::vector<Dropped>& dropped) {
  std::vector<int> children;
  dropped.clear();
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = text.size();
    at = end;
    const std::string_view word = text.substr(start, end - start);
    int n = 0;
    const auto [last, error] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (error != std::errc() || last != word.data() + word.size() || n < progress::kFirstChild ||
        n > progress::kLastChild)
      dropped.push_back({std::string(word), "not a picture"});
    else if (std::find(children.begin(), children.end(), n) != children.end())
      dropped.push_back({std::string(word), "repeated"});
    else if (children.size() == kMaxChildren)
      dropped.push_back({std::string(word), "beyond six"});
    else
      children.push_back(n);
  }
  return children;
}

std::string ToText(const std::vector<int>& children) {
  std::string text;
  for (int child : children) text += (text.empty() ? "" : " ") + std::to_string(child);
  return text;
}

namespace {

// The left edge of child index's place.
int WhoPlaceLeft(size_t index, size_t count, bool right_to_left) {
  const int first = (640 - kPlaceWidth * static_cast<int>(count)) / 2;
  const size_t slot = right_to_left ? count - 1 - index : index;
  return first + kPlaceWidth * static_cast<int>(slot);
}

// The scale (1/den) at which the picture fits a square of size_px.
int FitDenominator(int picture, int size_px) {
  return (BoxSizeOf(picture) + size_px - 1) / size_px;
}

}  // namespace

int WhoPlaceAt(int x, int y, size_t count, bool right_to_left) {
  if (y < kPlaceTop || y >= kPlaceBottom) return -1;
  for (size_t i = 0; i < count; ++i) {
    const int left = WhoPlaceLeft(i, count, right_to_left);
    if (x >= left && x < left + kPlaceWidth) return static_cast<int>(i);
  }
  return -1;
}

int PickerPictureAt(int x, int y, bool right_to_left) {
  if (x < kGridLeft || y < kGridTop) return 0;
  int column = (x - kGridLeft) / kCellWidth, row = (y - kGridTop) / kCellHeight;
  if (column >= kGridColumns || row >= kGridRows) return 0;
  if (right_to_left) column = kGridColumns - 1 - column;
  return row * kGridColumns + column + 1;
}

void PickerCell(int picture, bool right_to_left, int& left, int& top) {
  int column = (picture - 1) % kGridColumns;
  if (right_to_left) column = kGridColumns - 1 - column;
  left = kGridLeft + kCellWidth * column;
  top = kGridTop + kCellHeight * ((picture - 1) / kGridColumns);
}

void DrawChildPicture(int picture, int left, int top, int size_px) {
  const int den = FitDenominator(picture, size_px);
  const int drawn_px = BoxSizeOf(picture) / den;
  Pictures.PictureNumber = static_cast<int16_t>(picture);
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>(left + (size_px - drawn_px) / 2),
              static_cast<int16_t>(top), 1, static_cast<int16_t>(den), 1, 0);
  ReleasePicture();
}

}  // namespace children

namespace {

const std::vector<int>& Set() {
  return Choices.Children;
}

bool RightToLeft() {
  return Language.Pack->right_to_left;
}

// The level the answer was asked at; the finding game has one level only.
int CurrentLevel(char activity) {
  return activity == '9' ? progress::kDefaultLevel : Question.Level;
}

// The child-proof mode lets ESC end the program only when a parent holds it.
bool EscCounts() {
  return KioskLets(KeyEsc);
}

// ---- who is playing ----

void FrameWhoPlace(int index, bool on) {
  const int left = children::WhoPlaceLeft(static_cast<size_t>(index), Set().size(), RightToLeft());
  const uint16_t colour = GetColor();
  SetColor(on ? LightCyan : Black);
  Rectangle(left + 2, kPlaceTop + 5, left + kPlaceWidth - 3, kPlaceBottom - 5);
  SetColor(colour);
}

screen_input::RowPick* who_pick = nullptr;

pointer::Keys WhoPress(pointer::Button, int x, int y) {
  const int index = children::WhoPlaceAt(x, y, Set().size(), RightToLeft());
  if (index < 0) return {};
  return {'1' + index};
}

// Left and Right move the frame the way the screen shows the row.
void StepWho(bool towards_left) {
  who_pick->Step(towards_left == RightToLeft() ? 1 : -1);
}

// The arrows move the frame (with a code the screen drops), A chooses, and B
// is the way out, held as a parent holds ESC.
pointer::Keys WhoPad(pointer::Pad button) {
  switch (button) {
    case pointer::Pad::kLeft:
    case pointer::Pad::kUp:
      StepWho(true);
      return {0};
    case pointer::Pad::kRight:
    case pointer::Pad::kDown:
      StepWho(false);
      return {0};
    case pointer::Pad::kA:
    case pointer::Pad::kStart:
      return {'1' + who_pick->Wanted()};
    case pointer::Pad::kB:
      if (CurrentOptions().kiosk) return {};
      return {KeyEsc, kParentHoldMs};
  }
  return {};
}

void DrawWhoScreen() {
  ClearScreen();
  SetTextStyle(DefaultFont, HorizDir, 3);
  SetColor(LightMagenta);
  OutTextXY(320 - 12 * static_cast<int>(texts::WhoTitle.size()), 60, texts::WhoTitle);
  SetTextStyle(DefaultFont, HorizDir, 2);
  for (size_t i = 0; i < Set().size(); ++i) {
    const int left = children::WhoPlaceLeft(i, Set().size(), RightToLeft());
    children::DrawChildPicture(Set()[i], left + (kPlaceWidth - kWhoPicturePx) / 2, kWhoPictureY,
                               kWhoPicturePx);
    SetColor(Yellow);
    OutTextXY(left + kPlaceWidth / 2 - 8, kWhoDigitY, IntToText(static_cast<int32_t>(i + 1)));
  }
  who_pick->Forget();
}

bool Choose(size_t index) {
  Children.Playing = Set()[index];
  trace::Event("child %d", Children.Playing);
  return true;
}

// The child of a key: a digit of a place, or -1.
int ChildOfKey(uint8_t key) {
  const int index = key - '1';
  return index >= 0 && index < static_cast<int>(Set().size()) ? index : -1;
}

// One switch: the frame goes from child to child, saying each one's name,
// and the switch chooses; the digits keep their meaning.
bool WhoByScanning() {
  screen_input::MapScope map({scanning::PressChooses, nullptr});
  DrawWhoScreen();
  who_pick->Set(0);
  who_pick->Show();
  SpeakWhoIsPlaying(Set());
  while (!scanning::SwitchWithinStep()) {
    who_pick->Step(1);
    who_pick->Show();
    SpeakChildName(Set()[static_cast<size_t>(who_pick->Wanted())]);
  }
  const uint8_t key = ReadKeyCode();
  if (key == 0 && KeyWaiting()) ReadKeyCode();
  if (key == KeyEsc && EscCounts()) return false;
  const int index = ChildOfKey(key);
  return Choose(static_cast<size_t>(index >= 0 ? index : who_pick->Wanted()));
}

}  // namespace

bool WhoIsPlayingScreen() {
  screen_input::RowPick pick(static_cast<int>(Set().size()), FrameWhoPlace);
  who_pick = &pick;
  if (scanning::On()) return WhoByScanning();
  screen_input::MapScope map({WhoPress, WhoPad});
  DrawWhoScreen();
  SpeakWhoIsPlaying(Set());
  for (;;) {
    if (pointer::PadUsed()) pick.Show();
    uint8_t key = ReadKeyCode();
    if (key == 0 && KeyWaiting()) {
      // The arrows: Left and Right (or Up and Down) move the frame.
      const uint8_t scan = ReadKeyCode();
      if (scan == ScanLeft || scan == ScanUp) StepWho(true);
      if (scan == ScanRight || scan == ScanDown) StepWho(false);
      pick.Show();
      continue;
    }
    if (const int index = ChildOfKey(key); index >= 0) return Choose(static_cast<size_t>(index));
    if (key == KeyEnter) return Choose(static_cast<size_t>(pick.Wanted()));
    if (key == KeyEsc && EscCounts()) return false;
  }
}

bool PlayingChildKnown() {
  const std::vector<int>& set = Set();
  if (set.size() < 2) {
    Children.Playing = set.empty() ? progress::kNoChild : set.front();
    return true;
  }
  return std::find(set.begin(), set.end(), Children.Playing) != set.end();
}

bool ChoosePlayingChild() {
  return Set().size() < 2 ? PlayingChildKnown() : WhoIsPlayingScreen();
}

bool TakeChildOption() {
  const int child = CurrentOptions().child;
  if (child == progress::kNoChild) return true;
  if (Set().empty()) {
    program::Complain("--child %d: no children are set (children = in qez.conf)", child);
    return false;
  }
  if (std::find(Set().begin(), Set().end(), child) == Set().end()) {
    program::Complain("--child %d: not among the children set (%s)", child,
                      children::ToText(Set()).c_str());
    return false;
  }
  Children.Playing = child;
  return true;
}

void RecordPlay(progress::Kind kind, bool right, uint32_t took_ms) {
  progress::Record(Shell.MenuKey, kind, right, took_ms, Children.Playing,
                   CurrentLevel(Shell.MenuKey));
}
