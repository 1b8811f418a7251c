#include "shell/settings.h"

#include "data/texts.h"
#include "host/folders.h"
#include "host/options.h"
#include "host/trace.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/program.h"
#include "platform/timing.h"
#include "shell/choices.h"
#include "shell/language.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "shell/screen_input.h"
#include "shell/settings_more.h"
#include "shell/shell_state.h"
#include "sound/voice.h"

namespace settings {

void FlagsFromLine(std::string_view line, int16_t flags[5]) {
  constexpr int16_t kFirstRun[5] = {0, 0, 1, 1, 0};
  for (size_t k = 1; k <= 4; ++k) {
    if (k > line.size()) {
      flags[k] = kFirstRun[k];
      continue;
    }
    const char c = line[k - 1];
    flags[k] = static_cast<int16_t>(c >= '0' && c <= '9' ? c - '0' : 0);
  }
}

void DrawPage(int title_x, std::string_view title, std::string_view hint_esc) {
  ClearScreen();
  SetFillStyle(SolidFill, LightCyan);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetFillStyle(SolidFill, Blue);
  Bar(40, 40, GetMaxX() - 40, GetMaxY() - 40);

  SetTextStyle(DefaultFont, HorizDir, 3);
  SetColor(LightMagenta);
  OutTextXY(title_x, 60, title);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(LightGreen);
  OutTextXY(100, 400, texts::SettingsHintRow);
  OutTextXY(100, 420, hint_esc);
}

int RowX(int x, int width_px) {
  return Language.Pack->right_to_left ? x : GetMaxX() + 1 - x - width_px;
}

uint8_t OnwardArrow() {
  return Language.Pack->right_to_left ? ScanLeft : ScanRight;
}

std::string LineFromFlags(const int16_t flags[5]) {
  std::string line;
  for (int k = 1; k <= 4; ++k) line += IntToText(flags[k]).substr(0, 1);
  return line;
}

}  // namespace settings

void ReadSettings() {
  TextFile file;
  Shell.SettingsLine.clear();
  if (OpenTextRead(file, folders::SettingsReadFile()) == 0) {
    // A line that cannot be read counts as no line at all.
    if (ReadLine(file, Shell.SettingsLine) != 0) Shell.SettingsLine.clear();
    CloseText(file);
  }
  settings::FlagsFromLine(Shell.SettingsLine, Shell.Settings);
}

void WriteSettings() {
  Shell.SettingsLine = settings::LineFromFlags(Shell.Settings);
  // Written to a new file that replaces the old one only when complete, so a
  // full disk or a read-only directory never leaves a broken file behind; a
  // set.dat made read-only is left as it is.
  TextFile file;
  bool written = CreateTextReplacing(file, folders::SettingsFile()) == 0;
  if (written) {
    written = WriteLine(file, Shell.SettingsLine) == 0;
    // Closing puts the new file in place; after a failed write it removes it.
    written = CloseText(file) == 0 && written;
  }
  trace::Event("settings write %s%s", Shell.SettingsLine.c_str(), written ? "" : " failed");
}

namespace {

// Where a right-to-left page has them: a value 2 characters wide and its
// cell, and the label 12 characters wide, at text size 2.
constexpr int kValueX = 180;
constexpr int kValueWidth = 32;
constexpr int kCellWidth = 60;
constexpr int kLabelX = 260;
constexpr int kLabelWidth = 192;

int ValueY(int row) {
  return 60 * row + 100;
}

int ValueX() {
  return settings::RowX(kValueX, kValueWidth);
}

std::string_view ValueText(int16_t flag) {
  return flag == 1 ? texts::SettingsYes : texts::SettingsNo;
}

void DrawSettingsScreen() {
  settings::DrawPage(180, texts::SettingsTitle, texts::SettingsHintEsc);
  // For a parent: the way to the second page, in the margin under the panel.
  SetColor(Blue);
  OutTextXY((GetMaxX() + 1 - 8 * static_cast<int>(texts::SettingsMoreHint.size())) / 2, 456,
            texts::SettingsMoreHint);

  SetTextStyle(DefaultFont, HorizDir, 2);
  SetColor(LightRed);
  const int label_x = settings::RowX(kLabelX, kLabelWidth);
  OutTextXY(label_x, 160, texts::SettingsMouse);
  OutTextXY(label_x, 220, texts::SettingsVoice);
  OutTextXY(label_x, 280, texts::SettingsSound);
  // The fourth flag has no label and no value until the cursor reaches it.
  SetColor(LightCyan);
  for (int row = SettingMouse; row <= SettingSound; ++row)
    OutTextXY(ValueX(), ValueY(row), ValueText(Shell.Settings[row]));
}

// The row a tap chose, for the Enter it gave.
int tapped_row = 0;
// The last press was on the title: its TAB comes from a finger held there.
bool title_pressed = false;

// A tap on a row moves the cursor there and toggles it; on the hints, leaves.
// A press held on the title as long as a parent holds TAB opens the second
// page (not in the child-proof mode, where no press opens settings).
pointer::Keys SettingsPress(pointer::Button, int x, int y) {
  const int row = screen_input::SettingsRowAt(x, y);
  title_pressed = row == screen_input::kSettingsTitle && !CurrentOptions().kiosk;
  if (title_pressed) return {KeyTab, settings_more::kHoldMs};
  if (row == screen_input::kSettingsHints) return {KeyEsc};
  if (row <= 0) return {};
  tapped_row = row;
  return {KeyEnter};
}

void ApplySettings() {
  if (Shell.Settings[SettingMouse] == 1 && Shell.MouseOn == 0) {
    Shell.MouseOn = 1;
    MouseStart();
  }
  if (Shell.Settings[SettingMouse] == 0 && Shell.MouseOn == 1) {
    Shell.MouseOn = 0;
    MouseOff();
  }
  Voice.VoiceMode = Shell.Settings[SettingVoice] == 1 ? VoiceCard : VoiceOff;
  WriteSettings();
}

// Closing the window on the second page keeps what was changed on both.
void ApplyAllAtQuit() {
  SaveChoices();
  ApplySettings();
}

// The second page opens only for a parent's long press: a tap of TAB, which
// a child may make, does nothing here. A held press gives its TAB while it is
// still down.
void OpenMoreIfHeld() {
  const bool by_pointer = title_pressed && pointer::Down();
  title_pressed = false;
  if (!by_pointer && !keyboard::HeldFor(KeyTab, settings_more::kHoldMs)) return;
  program::SetAtQuit(ApplyAllAtQuit);
  MoreSettingsScreen();
  program::SetAtQuit(ApplySettings);
  DrawSettingsScreen();
}

}  // namespace

void SettingsScreen() {
  // Closing the window here keeps the changes, as leaving with ESC would.
  program::SetAtQuit(ApplySettings);
  screen_input::MapScope map({SettingsPress, nullptr});
  DrawSettingsScreen();
  int row = 1;
  uint8_t key = '1';
  tapped_row = 0;
  title_pressed = false;
  while (key != KeyEsc) {
    // After an extended key's 0 the scan code is waiting: it is the key.
    if (KeyWaiting()) {
      key = ReadKeyCode();
      if (KeyWaiting()) key = ReadKeyCode();
    }
    if (key == KeyEnter && tapped_row != 0) row = tapped_row;
    tapped_row = 0;
    switch (key) {
      case KeyEnter:
      case ScanLeft:
      case ScanRight:
        Shell.Settings[row] = static_cast<int16_t>(Shell.Settings[row] == 1 ? 0 : 1);
        break;
      case ScanUp:
        if (row > 1) --row;
        break;
      case ScanDown:
        if (row < 4) ++row;
        break;
      case KeyTab:
        OpenMoreIfHeld();
        break;
      default:
        break;
    }
    const int cell_x = settings::RowX(kValueX, kCellWidth);
    Bar(cell_x, ValueY(row), cell_x + kCellWidth, ValueY(row) + 40);
    while (!KeyWaiting()) {
      SetColor(LightMagenta);
      OutTextXY(ValueX(), ValueY(row), ValueText(Shell.Settings[row]));
      WaitMs(30);
      SetColor(LightCyan);
      OutTextXY(ValueX(), ValueY(row), ValueText(Shell.Settings[row]));
    }
    key = ReadKeyCode();
  }
  program::SetAtQuit(nullptr);
  ApplySettings();
}
