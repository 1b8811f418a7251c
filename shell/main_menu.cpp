#include "shell/main_menu.h"

#include <string_view>

#include "data/texts.h"
#include "host/options.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/scanning.h"
#include "shell/screen.h"
#include "shell/screen_input.h"
#include "shell/shell_state.h"
#include "shell/spoken.h"
#include "sound/tune_data.h"
#include "sound/tune_player.h"

namespace {

struct MenuLine {
  int16_t row;
  const std::string_view* text;
  bool red;
};

// All at text column 5; the settings line stands out in light red.
const MenuLine kMenuLines[] = {
    {8, &texts::MenuHeading, false},  {10, &texts::MenuBiggest, false},
    {11, &texts::MenuSlices, false},  {12, &texts::MenuCircle, false},
    {13, &texts::MenuDial, false},    {14, &texts::MenuMissingOne, false},
    {15, &texts::MenuShared, false},  {16, &texts::MenuCount, false},
    {17, &texts::MenuAdding, false},  {18, &texts::MenuMissingAll, false},
    {19, &texts::MenuSettings, true}, {20, &texts::MenuHelp, false},
    {21, &texts::MenuExit, false},
};

bool IsMenuKey(uint8_t key) {
  // Searched as a view, so that the 0 of an extended key is not taken for the
  // end of the string.
  constexpr std::string_view kKeys = "1234567890oOhH";
  return key == KeyEsc || kKeys.find(static_cast<char>(key)) != std::string_view::npos;
}

bool IsParentKey(uint8_t key) {
  return key == KeyEsc || key == '0' || key == 'o' || key == 'O';
}

// ---- the pointer and the pad ----

// The settings and the way out need a press held as long as a parent's key:
// a stray tap never ends the program. In the child-proof mode only the
// parent's held key opens them.
pointer::Keys MenuPress(pointer::Button, int x, int y) {
  const char key = screen_input::MenuKeyAt(x, y);
  if (key == 0) return {};
  if (!IsParentKey(static_cast<uint8_t>(key))) return {key};
  if (CurrentOptions().kiosk) return {};
  return {key, kParentHoldMs};
}

void FrameMenuRow(int index, bool on) {
  const int16_t row = screen_input::kPickableMenuRows[index].text_row;
  screen_input::FrameLine(80, 18 * row - 9, 25, on);
}

screen_input::RowPick pick(screen_input::kPickableMenuRowCount, FrameMenuRow);

// The pad's arrows only move the frame: they give a code the menu drops, so
// that the tune stops and the frame is drawn from the menu's own loop.
pointer::Keys MenuPad(pointer::Pad button) {
  switch (button) {
    case pointer::Pad::kUp:
    case pointer::Pad::kLeft:
      pick.Step(-1);
      return {0};
    case pointer::Pad::kDown:
    case pointer::Pad::kRight:
      pick.Step(1);
      return {0};
    case pointer::Pad::kA:
    case pointer::Pad::kStart:
      return {screen_input::kPickableMenuRows[pick.Wanted()].key};
    case pointer::Pad::kB:
      if (CurrentOptions().kiosk) return {};
      return {KeyEsc, kParentHoldMs};
  }
  return {};
}

void ShowPick() {
  if (pointer::PadUsed() || scanning::On()) pick.Show();
}

void DrawKioskHint() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(LightCyan);
  const int width = 8 * static_cast<int>(texts::KioskHint.size());
  OutTextXY((GetMaxX() + 1 - width) / 2, 444, texts::KioskHint);
}

// Everything but the tune.
void DrawMenuScreen() {
  OpeningEffect();
  Pictures.PictureNumber = 47;
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>((3 * GetMaxX()) / 4 + 30), 90, 1, 3, 1,
              0);
  ReleasePicture();

  SetTextStyle(DefaultFont, HorizDir, 1);
  SetFillStyle(SolidFill, Blue);
  Bar(100, 72, 436, 120);
  SetColor(Yellow);
  OutTextXY(70, 125, texts::MenuEdition);
  SetTextStyle(DefaultFont, HorizDir, 3);
  SetColor(LightRed);
  OutTextXY(115, 90, texts::MenuVolume);

  for (const MenuLine& line : kMenuLines) {
    SetTextCursor(5, line.row);
    if (line.red)
      WriteAtCursorRed(*line.text);
    else
      WriteAtCursor(*line.text);
  }

  SetTextStyle(DefaultFont, HorizDir, 3);
  SetColor(LightMagenta);
  OutTextXY(150, 400, texts::MenuPrompt);
  if (CurrentOptions().kiosk) DrawKioskHint();
  pick.Forget();
  ShowPick();
}

// One switch: the frame goes over the activities and the help while the
// tune plays, and the switch (any key that is not a menu key, a click or a
// tap) chooses the row framed. The menu's own keys keep their meaning, so a
// parent at the keyboard is not held up by the scanning.
void GetMenuChoiceByScanning() {
  screen_input::MapScope map({scanning::PressChooses, nullptr});
  pick.Set(0);
  DrawMenuScreen();
  const bool tune = SoundOn();
  if (tune) {
    TuneStart();
    LoadTune(TitleTune, sizeof TitleTune);
  }
  for (;;) {
    SpeakScannedMenuRow(screen_input::kPickableMenuRows[pick.Wanted()].key);
    if (scanning::SwitchWithinStep()) break;
    pick.Step(1);
    pick.Show();
  }
  if (tune) {
    StopTune();
    TuneShutdown();
  }
  uint8_t key = ReadKeyCode();
  if (key == 0 && KeyWaiting()) ReadKeyCode();  // an extended key is a switch too
  if (key != 0 && IsMenuKey(key) && KioskLets(key))
    Shell.MenuKey = static_cast<char>(key);
  else
    Shell.MenuKey = screen_input::kPickableMenuRows[pick.Wanted()].key;
}

}  // namespace

bool KioskLets(uint8_t key) {
  return !CurrentOptions().kiosk || !IsParentKey(key) || keyboard::HeldFor(key, kParentHoldMs);
}

void DrawMainMenu() {
  DrawMenuScreen();
  // The menu's rows are said under the pointer while the tune plays too.
  PlayTitleTune(SoundOn(), SpeakPointedMenuRows);
}

namespace {
uint8_t ReadMenuKey() {
  SpeakPointedMenuRows();
  return ReadKeyCode();
}
}  // namespace

void GetMenuChoice() {
  if (scanning::On()) return GetMenuChoiceByScanning();
  screen_input::MapScope map({MenuPress, MenuPad});
  DrawMainMenu();
  uint8_t key = ReadMenuKey();
  while (!IsMenuKey(key) || !KioskLets(key)) {
    ShowPick();
    key = ReadMenuKey();
  }
  Shell.MenuKey = static_cast<char>(key);
}
