#include "activities/find_the_missing.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "activities/activities.h"
#include "activities/answer.h"
#include "activities/feedback.h"
#include "activities/levels.h"
#include "data/texts.h"
#include "host/progress.h"
#include "host/trace.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/pacing.h"
#include "platform/timing.h"
#include "shell/children.h"
#include "shell/choices.h"
#include "shell/question_state.h"
#include "shell/scanning.h"
#include "shell/screen.h"
#include "shell/screen_input.h"
#include "shell/shell_state.h"
#include "shell/spoken.h"
#include "sound/tune_player.h"

namespace find_the_missing {

Point GridCorner(int place) {
  const int row = (place - 1) / 4 + 1;
  const int column = (place - 1) % 4 + 1;
  return {650 - 160 * column, (row - 1) * kRowHeight + 1};
}

Point RingCentre(int place, int16_t picture) {
  const Point corner = GridCorner(place);
  return {corner.x + 28 + (picture == 2 ? 30 : 0), corner.y + 16};
}

void HideTargets(int16_t lower_picture[kGridCount + 1]) {
  for (int n = 0; n < 3; ++n) {
    int j = RandomBelow(kGridCount) + 1;
    // At most two places are hidden already, so the second row always has a
    // free one and this ends.
    while (lower_picture[j] == kHiddenTarget) j = RandomBelow(kGridCount - 4) + 5;
    lower_picture[j] = kHiddenTarget;
  }
}

int MoveCursor(int cursor, uint8_t key) {
  switch (key) {
    case ScanRight:  // against the numbering, which runs right to left
      return cursor > 1 ? cursor - 1 : cursor;
    case ScanLeft:
      return cursor < kGridCount ? cursor + 1 : cursor;
    case ScanUp:
      return cursor > 4 ? cursor - 4 : cursor;
    case ScanDown:
      return cursor < kGridCount - 3 ? cursor + 4 : cursor;
    default:
      return cursor;
  }
}

namespace {

// The place (1..8) under a point of either grid, or 0.
int PlaceAt(int x, int y) {
  if (x < 10 || x >= 650) return 0;
  const int column = (649 - x) / 160 + 1;
  // Either grid: the upper one's pictures, or the lower one's empty places.
  int row = 0;
  if (y >= 1 && y < 1 + 2 * kRowHeight) row = (y - 1) / kRowHeight + 1;
  if (y >= 231 && y < 231 + 2 * kRowHeight) row = (y - 231) / kRowHeight + 1;
  return row ? (row - 1) * 4 + column : 0;
}

}  // namespace

}  // namespace find_the_missing

namespace {

using namespace find_the_missing;

struct MissingGame {
  int16_t GridPicture[kGridCount + 1] = {};  // [1..8], the upper grid
  // [1..8]: the upper grid's pictures, kHiddenTarget where one is still to be
  // found, kPlaceTried where Enter has been pressed.
  int16_t LowerPicture[kGridCount + 1] = {};
  int TargetsLeft = 0;
  int GridCursor = 1;
  Point RingAt{};
  std::vector<uint8_t> CursorSave;  // the 13 x 13 pixels under the ring
  uint64_t ShownMs = 0;             // when both grids stood on the screen
  uint64_t LastFindMs = 0;          // the last find, or ShownMs
};
MissingGame Game;

constexpr int kRingRadius = 6;

// One key; the scan code of an extended key is taken with it, so that it
// cannot move the cursor of the game that follows.
uint8_t ReadOneKey() {
  const uint8_t key = ReadKeyCode();
  if (key == 0 && KeyWaiting()) ReadKeyCode();
  return key;
}

void ShowInstructions() {
  static constexpr const std::string_view* kLines[6] = {
      &texts::FindHow1, &texts::FindHow2, &texts::FindHow3,
      &texts::FindHow4, &texts::FindHow5, &texts::FindHow6,
  };
  ClearScreen();
  SetTextStyle(DefaultFont, HorizDir, 3);
  SetColor(LightRed);
  OutTextXY(100, 10, texts::FindTitle);
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetColor(LightMagenta);
  for (int j = 0; j <= 5; ++j) OutTextXY(30, 100 + 40 * j, *kLines[j]);
  SetColor(Yellow);
  OutTextXY(30, 380,
            screen_input::Worded(texts::FindPrompt, texts::FindPromptTouch, texts::FindPromptSwitch,
                                 texts::FindPromptPad));
}

void DrawGridPicture(int16_t number, int x, int y) {
  Pictures.PictureNumber = number;
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>(x), static_cast<int16_t>(y), 4, 10, 1,
              0);
  ReleasePicture();
}

void SetUpGame() {
  ClearScreen();
  ReseedRandom();
  for (int i = 1; i <= kGridCount; ++i)
    Game.GridPicture[i] = static_cast<int16_t>(RandomBelow(45) + 1);
  for (int i = 1; i <= kGridCount; ++i) {
    Game.LowerPicture[i] = Game.GridPicture[i];
    const Point at = GridCorner(i);
    DrawGridPicture(Game.GridPicture[i], at.x, at.y);
  }
  SetColor(LightRed);
  for (int y = 226; y <= 229; ++y) Line(0, y, GetMaxX(), y);
  ReseedRandom();
  HideTargets(Game.LowerPicture);
  Game.TargetsLeft = 3;
  for (int i = 1; i <= kGridCount; ++i) {
    if (Game.LowerPicture[i] == kHiddenTarget) continue;
    const Point at = GridCorner(i);
    DrawGridPicture(Game.LowerPicture[i], at.x, at.y + kLowerGridDy);
  }
  Game.ShownMs = Game.LastFindMs = timing::NowMs();
}

void SaveUnderRing() {
  Game.RingAt = RingCentre(Game.GridCursor, Game.GridPicture[Game.GridCursor]);
  const int x = Game.RingAt.x, y = Game.RingAt.y;
  Game.CursorSave.assign(
      ImageSize(x - kRingRadius, y - kRingRadius, x + kRingRadius, y + kRingRadius), 0);
  GetImage(x - kRingRadius, y - kRingRadius, x + kRingRadius, y + kRingRadius,
           Game.CursorSave.data());
}

void EraseRing() {
  PutImage(Game.RingAt.x - kRingRadius, Game.RingAt.y - kRingRadius, Game.CursorSave.data(),
           CopyPut);
}

void DrawRing(uint16_t colour) {
  SetColor(colour);
  for (int radius = kRingRadius; radius >= 4; --radius)
    Circle(Game.RingAt.x, Game.RingAt.y, radius);
}

// The ring used to blink as fast as it could be drawn; each colour now stays
// for a display frame, or it would never be seen.
// With one switch the ring stands only until_ms on each place.
void BlinkRing(uint64_t until_ms = UINT64_MAX) {
  pacing::PaceBegin();
  while (!KeyWaiting() && timing::NowMs() < until_ms) {
    DrawRing(Yellow);
    pacing::PaceStep(pacing::kFrameUs);
    if (KeyWaiting()) break;
    DrawRing(Blue);
    pacing::PaceStep(pacing::kFrameUs);
    DrawRing(LightBlue);
    pacing::PaceStep(pacing::kFrameUs);
  }
}

void ShowCounter() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Yellow);
  SetFillStyle(SolidFill, Blue);
  Bar(265, 215, 475, 235);
  OutTextXY(270, 220, IntToText(Game.TargetsLeft) + std::string(texts::FindCounter));
}

void PressOnPlace() {
  const bool right = Game.LowerPicture[Game.GridCursor] == kHiddenTarget;
  if (right) {
    const uint64_t now_ms = timing::NowMs();
    RecordPlay(progress::Kind::kFind, true, static_cast<uint32_t>(now_ms - Game.LastFindMs));
    Game.LastFindMs = now_ms;
    RewardAnimation();
    --Game.TargetsLeft;
  }
  Game.LowerPicture[Game.GridCursor] = kPlaceTried;  // a place counts once
  ShowCounter();
  trace::Event("answer %d %s", Game.GridCursor, right ? "right" : "wrong");
}

void ShowCompletion() {
  HappyFace();
  SetColor(LightRed);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(1, GetMaxY() - 20,
            screen_input::Worded(texts::FindClosing, texts::FindClosingTouch,
                                 texts::FindClosingSwitch, texts::FindClosingPad));
  PlayTitleTune(SoundOn());
}

// ---- a finger and one switch ----

// The place a tap chose, for the Enter it gave.
int tapped_place = 0;

// A tap on a place of either grid is Enter there; a long touch is ESC.
pointer::Keys SearchPress(pointer::Button button, int x, int y) {
  if (button == pointer::Button::kRight) return {KeyEsc};
  const int place = PlaceAt(x, y);
  if (place == 0) return {};
  tapped_place = place;
  return {KeyEnter};
}

pointer::Keys NextGamePress(pointer::Button button, int, int) {
  return {button == pointer::Button::kLeft ? KeyEnter : KeyEsc};
}

// The ring moves on by itself; the switch is Enter where it stands, or held
// ESC.
uint8_t ScanForPlace(bool ask) {
  screen_input::MapScope map({scanning::PressGoesOnOrBack, nullptr});
  if (ask) SpeakQuestionClip("q9.voc");
  for (;;) {
    BlinkRing(timing::NowMs() + static_cast<uint64_t>(Choices.ScanMs));
    if (keyboard::CodesWaiting() > 0) break;
    EraseRing();
    Game.GridCursor = Game.GridCursor % kGridCount + 1;
    SaveUnderRing();
  }
  return scanning::ReadSwitchHeld() ? KeyEsc : KeyEnter;
}

// The game's spoken question (ask) plays inside the first wait, with the
// screen's map set, so that what stops it is the child's first move.
uint8_t ReadSearchKey(bool ask) {
  if (scanning::On()) return ScanForPlace(ask);
  screen_input::MapScope map({SearchPress, nullptr});
  tapped_place = 0;
  if (ask) SpeakQuestionClip("q9.voc");
  BlinkRing();
  uint8_t key = ReadKeyCode();
  if (key == KeyEsc) return key;
  if (key == 0) key = ReadKeyCode();
  // The ring goes to the tapped place: its old place is given back first.
  if (key == KeyEnter && tapped_place != 0 && tapped_place != Game.GridCursor) {
    EraseRing();
    Game.GridCursor = tapped_place;
    SaveUnderRing();
  }
  return key;
}

// After a game, from the closing tune on: a tap goes on, a long touch is
// ESC; one switch goes on, held it is ESC.
pointer::ScreenMap NextGameMap() {
  if (scanning::On()) return {scanning::PressGoesOnOrBack, nullptr};
  return {NextGamePress, nullptr};
}

char ReadNextGameKey(bool interrupted) {
  screen_input::MapScope map(NextGameMap());
  if (!scanning::On()) return static_cast<char>(ReadOneKey());
  // The held switch that ended the search went back already.
  if (interrupted) return static_cast<char>(KeyEsc);
  return scanning::ReadSwitchHeld() ? static_cast<char>(KeyEsc) : '1';
}

// Until all three are found or ESC is pressed; the ring is left standing on
// ESC. False on ESC.
bool SearchForTargets() {
  Game.GridCursor = 1;
  bool ask = true;
  while (Game.TargetsLeft > 0) {
    SaveUnderRing();
    uint8_t key = ReadSearchKey(ask);
    ask = false;
    if (key == KeyEsc) return false;
    if (key == KeyEnter)
      PressOnPlace();
    else
      Game.GridCursor = MoveCursor(Game.GridCursor, key);
    EraseRing();
  }
  RecordPlay(progress::Kind::kGame, true, static_cast<uint32_t>(Game.LastFindMs - Game.ShownMs));
  screen_input::MapScope map(NextGameMap());
  if (scanning::On()) scanning::DropWaiting();  // presses made during the last reward
  ShowCompletion();
  return true;
}

}  // namespace

void FindTheMissing() {
  Question.NextKey = '1';
  ChooseQuestionLevel();  // its one level, which its rows of the record carry
  {
    screen_input::MapScope map({screen_input::AnyPressIsEnter, nullptr});
    ShowInstructions();
    ReadOneKey();
  }
  ClearScreen();
  while (Question.NextKey != KeyEsc) {
    SetUpGame();
    const bool completed = SearchForTargets();
    Question.NextKey = ReadNextGameKey(!completed);
  }
}
