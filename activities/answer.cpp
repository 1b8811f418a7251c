#include "activities/answer.h"

#include <string_view>

#include "activities/feedback.h"
#include "activities/levels.h"
#include "data/texts.h"
#include "host/progress.h"
#include "host/trace.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pointer.h"
#include "platform/timing.h"
#include "shell/children.h"
#include "shell/mouse.h"
#include "shell/question_state.h"
#include "shell/scanning.h"
#include "shell/screen.h"
#include "shell/screen_input.h"
#include "shell/shell_state.h"
#include "shell/spoken.h"
#include "sound/tune_player.h"
#include "sound/voice.h"

namespace {

// ---- answer places, marker and prompts ----

void DrawAnswerMarker(int place, uint16_t colour) {
  const int right = Shell.MenuKey == '7' ? 120 * place - 10 : 120 * place + 15;
  SetFillStyle(SolidFill, colour);
  Bar(120 * place - 90, 310, right, 320);
}

void WritePrompt(std::string_view row23, std::string_view row24) {
  SetTextCursor(3, 23);
  WriteAtCursor(row23);
  SetTextCursor(3, 24);
  WriteAtCursor(row24);
}

// The rows before choosing and after judging, for the hand in use.
void WriteChoosePrompt() {
  using screen_input::Worded;
  WritePrompt(Worded(texts::AnswerKeysChoose, texts::AnswerTouchChoose, texts::AnswerSwitchChoose,
                     texts::AnswerPadChoose),
              Worded(texts::AnswerKeysEnter, texts::AnswerTouchEnter, texts::AnswerSwitchEnter,
                     texts::AnswerPadEnter));
}

void WriteNextPrompt() {
  using screen_input::Worded;
  WritePrompt(Worded(texts::AnswerKeysNext, texts::AnswerTouchNext, texts::AnswerSwitchNext,
                     texts::AnswerPadNext),
              Worded(texts::AnswerKeysBack, texts::AnswerTouchBack, texts::AnswerSwitchBack,
                     texts::AnswerPadBack));
}

bool MouseInUse() {
  return Shell.MouseOn == 1;
}

// With the mouse on, the pad plays as the keys do without it. Its buttons are
// taken here, not left in the type-ahead buffer the mouse path never reads.
int pad_key = pointer::kNoKey;

pointer::Keys PadOnMousePath(pointer::Pad button) {
  pad_key = pointer::DefaultPadKeys(button).key;
  return {};
}

// A pad key as the key path reads it: an extended key by its scan code.
uint8_t PadKeyCode() {
  return static_cast<uint8_t>(pad_key < 0 ? -pad_key - 1 : pad_key);
}

// Waits until one of `bits` is recorded or a pad button has been pressed
// (pad_key, cleared with the events) and gives back what was recorded.
uint16_t WaitForMouseEvent(uint16_t bits) {
  for (;;) {
    uint16_t events = MouseState.events;
    if ((events & bits) || pad_key != pointer::kNoKey) return events;
    mouse_driver::PollIdle();
  }
}

// The marker moved as a key of the key path moves it; true for the key that
// chooses its place.
bool MarkerKey(uint8_t key) {
  if (key == KeyEnter) return true;
  if (key == ScanLeft)
    Question.ChosenAnswer =
        static_cast<int16_t>(Question.ChosenAnswer == 1 ? 4 : Question.ChosenAnswer - 1);
  else
    Question.ChosenAnswer =
        static_cast<int16_t>(Question.ChosenAnswer == 4 ? 1 : Question.ChosenAnswer + 1);
  return false;
}

// The marker shows only once a pad is used, so a mouse alone sees the screen
// it always has.
void ShowPadMarker(uint16_t colour) {
  if (!pointer::PadUsed()) return;
  MouseHide();
  DrawAnswerMarker(Question.ChosenAnswer, colour);
  MouseShow();
}

// True when the pad chose the marker's place.
bool PadMovesMarker() {
  ShowPadMarker(Black);
  const bool chosen = MarkerKey(PadKeyCode());
  if (!chosen) ShowPadMarker(LightCyan);
  return chosen;
}

void ClearMouseEvents() {
  MouseState.events = 0;
  pad_key = pointer::kNoKey;
}

// The spoken question plays inside the wait, once the events are cleared, so
// that the click which stops it is the one chosen with.
void ChooseWithMouse() {
  screen_input::MapScope map({nullptr, PadOnMousePath});
  MouseShow();
  ShowPadMarker(LightCyan);
  ClearMouseEvents();
  SpeakQuestion();
  for (;;) {
    WaitForMouseEvent(LeftPressed | LeftReleased);
    if (pad_key != pointer::kNoKey) {
      const bool chosen = PadMovesMarker();
      pad_key = pointer::kNoKey;
      if (chosen) return MouseHide();
      continue;
    }
    if (MouseState.x < 480 && MouseState.y > 160) break;
    MouseState.events = 0;  // outside the answer area: discarded
  }
  ShowPadMarker(Black);
  int place = (MouseState.x + 90) / 120;
  Question.ChosenAnswer = static_cast<int16_t>(place == 0 ? 1 : place);
  MouseHide();
}

// Without the mouse a tap still answers: on an answer place it moves the
// marker there and chooses it, as Enter does.
int tapped_place = 0;

pointer::Keys ChoosingPress(pointer::Button, int x, int y) {
  const int place = screen_input::AnswerPlaceAt(x, y);
  if (place == 0) return {};
  tapped_place = place;
  return {KeyEnter};
}

// After judging a tap goes on and a long touch (the right button) goes back.
pointer::Keys NextPress(pointer::Button button, int, int) {
  return {button == pointer::Button::kLeft ? KeyEnter : KeyEsc};
}

void ChooseWithKeys() {
  screen_input::MapScope map({ChoosingPress, nullptr});
  tapped_place = 0;
  SpeakQuestion();
  for (;;) {
    DrawAnswerMarker(Question.ChosenAnswer, LightCyan);
    uint8_t key = ReadKeyCode();
    if (KeyWaiting()) key = ReadKeyCode();
    DrawAnswerMarker(Question.ChosenAnswer, Black);
    if (key == KeyEnter && tapped_place != 0)
      Question.ChosenAnswer = static_cast<int16_t>(tapped_place);
    if (MarkerKey(key)) return;
  }
}

// One switch: the marker moves on by itself and the switch chooses its place.
void ChooseByScanning() {
  screen_input::MapScope map({scanning::PressChooses, nullptr});
  SpeakQuestion();
  for (;;) {
    DrawAnswerMarker(Question.ChosenAnswer, LightCyan);
    const bool pressed = scanning::SwitchWithinStep();
    DrawAnswerMarker(Question.ChosenAnswer, Black);
    if (pressed) return scanning::DropWaiting();
    Question.ChosenAnswer =
        static_cast<int16_t>(Question.ChosenAnswer == 4 ? 1 : Question.ChosenAnswer + 1);
  }
}

void JudgeAnswer() {
  SetFillStyle(SolidFill, Black);
  Bar(0, 401, GetMaxX() - 145, GetMaxY());
  if (Question.ChosenAnswer == Question.RightAnswer) {
    for (int i = 1; i <= 4; ++i) {
      ToneIfEnabled(static_cast<uint32_t>(500 - 40 * i));
      WaitMs(100);
    }
    ToneOff();
    HappyFace();
    if (Voice.VoiceMode != VoiceOff) RewardAnimation();
  } else {
    SadFace();
    ToneIfEnabled(100);
    WaitMs(400);
    ToneOff();
  }
}

void ReadNextKeyWithMouse() {
  screen_input::MapScope map({nullptr, PadOnMousePath});
  WaitMs(600);
  ClearMouseEvents();
  WritePrompt(texts::AnswerMouseNext, texts::AnswerMouseBack);
  uint16_t events = WaitForMouseEvent(LeftPressed | LeftReleased | RightPressed | RightReleased);
  // As on the key path, ESC goes back and any other key goes on.
  if (pad_key != pointer::kNoKey)
    Question.NextKey = static_cast<char>(pad_key == KeyEsc ? KeyEsc : KeyEnter);
  else if (events & LeftPressed)
    Question.NextKey = static_cast<char>(KeyEnter);
  else if (events & RightPressed)
    Question.NextKey = static_cast<char>(KeyEsc);
}

void ReadNextKeyWithKeys() {
  screen_input::MapScope map({NextPress, nullptr});
  WriteNextPrompt();
  if (Question.ChosenAnswer == Question.RightAnswer) PlayTitleTune(SoundOn());
  uint8_t key = ReadKeyCode();
  Question.NextKey = static_cast<char>(key);
  if (KeyWaiting()) {
    // An extended key: its scan code is taken too, so that it does not move
    // the marker of the next question.
    if (key == 0) ReadKeyCode();
    Question.NextKey = '1';
  }
}

// The switch goes on; held, it goes back to the menu.
void ReadNextKeyByScanning() {
  screen_input::MapScope map({scanning::PressGoesOnOrBack, nullptr});
  scanning::DropWaiting();
  WriteNextPrompt();
  if (Question.ChosenAnswer == Question.RightAnswer) PlayTitleTune(SoundOn());
  Question.NextKey = static_cast<char>(scanning::ReadSwitchHeld() ? KeyEsc : KeyEnter);
}

}  // namespace

void AskAnswer() {
  Question.ChosenAnswer = 1;
  WaitMs(500);
  // The child's time runs from the prompt that invites the choice.
  const uint64_t asked_ms = timing::NowMs();
  if (scanning::On()) {
    WriteChoosePrompt();
    ChooseByScanning();
  } else if (MouseInUse()) {
    MouseState.events = 0;
    WritePrompt(texts::AnswerMouseChoose, texts::AnswerMouseButton);
    ChooseWithMouse();
  } else {
    WriteChoosePrompt();
    ChooseWithKeys();
  }
  RecordPlay(progress::Kind::kAnswer, Question.ChosenAnswer == Question.RightAnswer,
             static_cast<uint32_t>(timing::NowMs() - asked_ms));
  JudgeAnswer();
  trace::Event("answer %d %s", Question.ChosenAnswer,
               Question.ChosenAnswer == Question.RightAnswer ? "right" : "wrong");
  NoteLevelAnswer(Question.ChosenAnswer == Question.RightAnswer);
  DrawAnswerMarker(Question.RightAnswer, LightRed);
  if (scanning::On())
    ReadNextKeyByScanning();
  else if (MouseInUse())
    ReadNextKeyWithMouse();
  else
    ReadNextKeyWithKeys();
}
