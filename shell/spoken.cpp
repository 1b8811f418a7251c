#include "shell/spoken.h"

#include "data/texts.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/timing.h"
#include "shell/choices.h"
#include "shell/mouse.h"
#include "shell/question_state.h"
#include "shell/shell_state.h"
#include "sound/voice.h"

namespace spoken {
namespace {

struct QuestionClipName {
  const std::string_view* text;
  const char* clip;
};

// Activity 1 asks two questions and activity 8 two; activities 2 and 3 and
// activities 5 and 6 share a screen with a question each.
const QuestionClipName kQuestionClips[] = {
    {&texts::SizesBiggestQuestion, "q1a.voc"}, {&texts::SizesSmallestQuestion, "q1b.voc"},
    {&texts::SectorsSameQuestion, "q2.voc"},   {&texts::SectorsGapQuestion, "q3.voc"},
    {&texts::DialQuestion, "q4.voc"},          {&texts::GroupsMissingQuestion, "q5.voc"},
    {&texts::GroupsSharedQuestion, "q6.voc"},  {&texts::CountQuestion, "q7.voc"},
    {&texts::AddingSumQuestion, "q8a.voc"},    {&texts::AddingTotalQuestion, "q8b.voc"},
};

// The menu's activity rows: text rows 10 to 18 at column 5, written at size 2
// (SetTextCursor: the pixel 16 * column, 18 * row - 9), 25 characters wide.
constexpr int kFirstActivityRow = 10;
constexpr int kRowLeft = 80, kRowRight = 80 + 25 * 16;

bool CanSpeak() {
  return Voice.VoiceMode == VoiceCard && Voice.CardReady;
}

uint64_t presses_before = 0;

// The mouse's own events count too: its driver records a button that reached
// the program by no other way.
bool PointerPressed() {
  constexpr uint16_t kButtons = LeftPressed | LeftReleased | RightPressed | RightReleased;
  return pointer::Presses() != presses_before ||
         (Shell.MouseOn == 1 && (MouseState.events.load() & kButtons) != 0);
}

// A key, a click, a tap or a pad button stops the clip and then does what it
// does on the screen, as if no clip had played: the key stays waiting, the
// screen's map has turned the press into its key, and the mouse's events
// stay recorded for the choosing loop that follows.
bool Speak(const std::string& clip) {
  if (clip.empty()) return false;
  presses_before = pointer::Presses();
  // Where the choosing reads the mouse it has just cleared its events (the
  // press that stops the clip is then its first); elsewhere nothing reads them.
  if (Shell.MouseOn == 1) MouseState.events = 0;
  if (!PlaySpokenClip(clip, PointerPressed)) return false;
  // A press still held acts, once, on its release, as a click does. Waiting
  // by polling keeps a script that ends mid-press ending the run.
  while (Shell.MouseOn == 1 && (MouseState.events.load() & (LeftPressed | RightPressed)) != 0 &&
         !KeyWaiting())
    WaitMs(10);
  return true;
}

std::string ChildClip(int picture) {
  return "child-" + std::to_string(picture) + ".voc";
}

// The activity (1..9) whose menu row holds the screen point, or 0.
int MenuRowAt(int x, int y) {
  if (x < kRowLeft || x >= kRowRight) return 0;
  for (int activity = 1; activity <= 9; ++activity) {
    const int top = 18 * (kFirstActivityRow + activity - 1) - 9;
    if (y >= top && y < top + 18) return activity;
  }
  return 0;
}

}  // namespace

std::string QuestionClip(std::string_view question_text) {
  // The question line holds at most 34 characters of its text.
  for (const QuestionClipName& q : kQuestionClips)
    if (question_text == q.text->substr(0, 34)) return q.clip;
  return "";
}

}  // namespace spoken

void SpeakQuestion() {
  if (!Choices.SpokenQuestions || !spoken::CanSpeak()) return;
  spoken::Speak(spoken::QuestionClip(Question.QuestionText));
}

void SpeakQuestionClip(const std::string& clip) {
  if (!Choices.SpokenQuestions || !spoken::CanSpeak()) return;
  spoken::Speak(clip);
}

void SpeakPointedMenuRows() {
  if (!Choices.SpokenMenu || Shell.MouseOn != 1 || !spoken::CanSpeak()) return;
  int row = 0, said = 0;
  uint64_t since_ms = timing::NowMs();
  while (!KeyWaiting()) {
    const int now_row = spoken::MenuRowAt(MouseState.x.load(), MouseState.y.load());
    if (now_row != row) {
      row = now_row;
      said = 0;
      since_ms = timing::NowMs();
    } else if (row != 0 && row != said && timing::NowMs() - since_ms >= spoken::kPointMs) {
      said = row;
      spoken::Speak("m" + std::to_string(row) + ".voc");
    }
    WaitMs(20);
  }
}

void SpeakScannedMenuRow(char key) {
  if (!Choices.SpokenMenu || key < '1' || key > '9' || !spoken::CanSpeak()) return;
  spoken::Speak(std::string("m") + key + ".voc");
}

void SpeakWhoIsPlaying(const std::vector<int>& children) {
  if (!Choices.SpokenQuestions || !spoken::CanSpeak() || spoken::Speak("qwho.voc")) return;
  for (int picture : children)
    if (HasUserClip(spoken::ChildClip(picture)) && spoken::Speak(spoken::ChildClip(picture)))
      return;
}

void SpeakChildName(int picture) {
  if (!Choices.SpokenQuestions || !spoken::CanSpeak() || !HasUserClip(spoken::ChildClip(picture)))
    return;
  spoken::Speak(spoken::ChildClip(picture));
}
