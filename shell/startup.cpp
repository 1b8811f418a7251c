#include "shell/startup.h"

#include "activities/activities.h"
#include "data/texts.h"
#include "host/folders.h"
#include "host/options.h"
#include "host/progress.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/pointer.h"
#include "platform/program.h"
#include "shell/children.h"
#include "shell/choices.h"
#include "shell/glyph_table.h"
#include "shell/help_pages.h"
#include "shell/language.h"
#include "shell/main_menu.h"
#include "shell/mouse.h"
#include "shell/parents.h"
#include "shell/scanning.h"
#include "shell/screen.h"
#include "shell/screen_input.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "sound/kit.h"
#include "sound/tune_player.h"
#include "sound/voice.h"

namespace {

struct SavedState {
  // The upper-half font in force before start-up, put back at shutdown.
  machine::FarPointer SavedFontPointer;
} saved;

void SaveUpperFont() {
  machine::Registers regs;
  regs.ax = 0x1130;
  regs.bx = 0x0000;  // BH = 0: the pointer in vector 1Fh
  machine::Intr(0x10, regs);
  saved.SavedFontPointer = {regs.es, regs.bp};
}

bool SettingsFileExists() {
  TextFile file;
  if (OpenTextRead(file, folders::SettingsFile()) != 0) return false;
  CloseText(file);
  return true;
}

// A first run is one with no settings file the program stored yet. On the
// page a first visit by touch finds a set.dat the page wrote itself (pre.js),
// which says so: that visit is a first one all the same.
bool FirstRun() {
  return backend::SettingsWrittenByBackend() || !SettingsFileExists();
}

[[noreturn]] void Shutdown() {
  startup::PutMachineBack();
  progress::Stop();  // folds the log into the record, so the file stands alone
  program::ExitProgram(0);
}

void TitleScreen() {
  // Set before the screen is cleared, so that a picture error is written in
  // yellow at size 1.
  SetColor(Yellow);
  SetTextStyle(DefaultFont, HorizDir, 1);
  ClearScreen();

  Pictures.PictureNumber = 47;
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>((2 * GetMaxX()) / 3 - 60), 5, 2, 2, 1,
              0);
  if (Pictures.PictureStatus != Picture_Ok) ShowPictureError();
  ReleasePicture();

  SetFillStyle(SolidFill, White);
  Bar(0, (GetMaxY() / 3) * 2, GetMaxX(), GetMaxY());
  SetFillStyle(SolidFill, LightRed);
  Bar(50, 323, GetMaxX() - 50, GetMaxY() - 5);
  SetFillStyle(SolidFill, Black);
  Bar(100, 328, GetMaxX() - 100, GetMaxY() - 10);
  SetColor(LightGreen);
  SetTextStyle(DefaultFont, HorizDir, 5);
  OutTextXY(210, (GetMaxY() / 3) * 2 + 60, texts::TitleLetters);

  SetFillStyle(SolidFill, LightMagenta);
  Bar(5, 5, 340, 150);
  SetColor(Blue);
  SetTextStyle(DefaultFont, HorizDir, 4);
  OutTextXY(10, 10, texts::TitleName);
  OutTextXY(10, 90, texts::TitleVolume);

  SetColor(Yellow);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(110, 180, texts::TitleFor);
  OutTextXY(110, 190, texts::TitleAges);
  SetColor(LightRed);
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(10, 240, texts::TitleInvite);
  OutTextXY(10, 260, texts::TitlePressKey);
}

pointer::Keys VoicePress(pointer::Button, int x, int y) {
  const char key = screen_input::VoiceChoiceAt(x, y);
  if (key == 0) return {};
  return {key};
}

void FrameVoiceLine(int index, bool on) {
  screen_input::FrameLine(80, 180 + 60 * index, 24, on);
}

screen_input::RowPick voice_pick(2, FrameVoiceLine);

// The arrows move the frame (with a code the screen drops), A chooses.
pointer::Keys VoicePad(pointer::Pad button) {
  if (button == pointer::Pad::kA || button == pointer::Pad::kStart)
    return {'1' + voice_pick.Wanted()};
  if (button == pointer::Pad::kB) return {};
  voice_pick.Step(1);
  return {0};
}

void DrawVoiceChoice() {
  SetTextStyle(DefaultFont, HorizDir, 4);
  SetColor(LightMagenta);
  OutTextXY(180, 20, texts::VoiceTitle);
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetColor(Yellow);
  OutTextXY(80, 180, texts::VoiceWithCard);
  OutTextXY(80, 240, texts::VoiceWithout);
}

// The voice for a key, or 0 for a key without a meaning here.
char VoiceOfKey(uint8_t key) {
  switch (key) {
    case '1':
      Voice.VoiceMode = VoiceCard;
      DetectSoundCard();
      return VoiceCard;
    case '2':
    case '3':
      return VoiceOff;
    default:
      return 0;
  }
}

// One switch: the frame goes from line to line and the switch chooses; the
// digits keep their meaning.
char VoiceChoiceByScanning() {
  screen_input::MapScope map({scanning::PressChooses, nullptr});
  ClearScreen();
  DrawVoiceChoice();
  voice_pick.Show();
  while (!scanning::SwitchWithinStep()) {
    voice_pick.Step(1);
    voice_pick.Show();
  }
  uint8_t key = ReadKeyCode();
  if (key == 0 && KeyWaiting()) ReadKeyCode();
  const char voice = VoiceOfKey(key);
  return voice ? voice : VoiceOfKey(static_cast<uint8_t>('1' + voice_pick.Wanted()));
}

char VoiceChoiceScreen() {
  if (scanning::On()) return VoiceChoiceByScanning();
  screen_input::MapScope map({VoicePress, VoicePad});
  ClearScreen();
  for (;;) {
    // A key without a meaning here draws the texts again over themselves.
    DrawVoiceChoice();
    if (pointer::PadUsed()) voice_pick.Show();
    if (const char voice = VoiceOfKey(ReadKeyCode())) return voice;
  }
}

[[noreturn]] void MainLoop() {
  for (;;) {
    GetMenuChoice();
    switch (Shell.MenuKey) {
      case KeyEsc:
        // With several children, the way out goes back to who is playing.
        if (Choices.Children.size() >= 2 && WhoIsPlayingScreen()) break;
        Shutdown();
      case 'H':
      case 'h':
        HelpPages();
        break;
      case '0':
      case 'o':
      case 'O':
        SettingsScreen();
        // The parent may have changed who plays here.
        if (!PlayingChildKnown() && !WhoIsPlayingScreen()) Shutdown();
        break;
      case '1':
        BiggestOrSmallest();
        break;
      case '2':
      case '3':
        MatchingSectors();
        break;
      case '4':
        ReadingTheDial();
        break;
      case '5':
      case '6':
        ComparingGroups();
        break;
      case '7':
        MatchingACount();
        break;
      case '8':
        AddingTwoGroups();
        break;
      case '9':
        FindTheMissing();
        break;
      default:
        break;
    }
  }
}

}  // namespace

namespace startup {

void SetUpperFont(machine::FarPointer font) {
  machine::Registers regs;
  regs.ax = 0x1120;
  regs.es = font.segment;
  regs.bp = font.offset;
  machine::Intr(0x10, regs);
}

void TakeOverMachine() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  SaveUpperFont();
  SetUpperFont(machine::FarAddress(GlyphTable));
}

void PutMachineBack() {
  CloseGraph();
  if (Shell.MouseOn == 1) MouseOff();
  SetUpperFont(saved.SavedFontPointer);
  // The voice driver holds interrupt vectors and memory from the moment the
  // card answered, whatever the settings screen later made of VoiceMode; they
  // are given back whenever it holds them, or the machine is left with
  // vectors pointing into a program that has ended.
  if (Voice.CardReady) VoiceTerminate();
}

}  // namespace startup

void ProgramMain() {
  // The card's port and line start at 220h and 7 (VoiceState's own values).
  startup::TakeOverMachine();
  // From here on, closing the window puts the machine back as well.
  program::SetQuitHandler([] { Shutdown(); });

  // Only a first run lets the desktop's language choose the program's.
  const bool first_run = FirstRun();
  ReadSettings();
  ReadChoices();
  if (!TakeChildOption()) {
    startup::PutMachineBack();
    program::ExitProgram(program::kExitUsage);
  }
  ChooseLanguage(first_run);
  ApplyParentsChoices();
  backend::SetReportProvider(ReportOfThisRun);
  if (Shell.Settings[SettingMouse] != 0) {
    Shell.MouseOn = 1;
    MouseStart();
  } else {
    Shell.MouseOn = 0;
  }

  {
    screen_input::MapScope map({screen_input::AnyPressIsEnter, nullptr});
    TitleScreen();
    PlayTitleTune(SoundOn());
    ReadKeyCode();
  }
  Voice.VoiceMode = VoiceChoiceScreen();
  if (CurrentOptions().child == 0 && !ChoosePlayingChild()) Shutdown();
  MainLoop();
}
