// Activity 4: four dials with a hand each, and a box with an hour; the child
// picks the dial that shows it.
#include "activities/reading_the_dial.h"

#include <string>

#include "activities/activities.h"
#include "activities/answer.h"
#include "activities/levels.h"
#include "data/texts.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/question_state.h"
#include "shell/screen.h"

namespace dial {

Hand HandFor(int16_t hour) {
  // A 4-degree wedge on the hour's direction, 90 - 30*hour degrees. Hour 4 is
  // turned two degrees further round, and hour 3 is a little longer and passed
  // below 0 (-12 and -15 as words, 4 and 1 degrees once reduced).
  static constexpr Hand kHands[13] = {
      {},
      {422, 418, 15},
      {392, 388, 15},
      {static_cast<uint16_t>(-12), static_cast<uint16_t>(-15), 20},
      {334, 330, 15},
      {302, 298, 15},
      {272, 268, 15},
      {242, 238, 15},
      {212, 208, 15},
      {182, 178, 15},
      {152, 148, 15},
      {122, 118, 15},
      {92, 88, 15},
  };
  return hour >= 1 && hour <= 12 ? kHands[hour] : Hand{};
}

namespace {

// Level 1 shows only the hours the hand points straight up, down or across
// at; level 3 four hours side by side, from a random one on past 12.
int16_t DrawHour(int16_t level, int first_hour) {
  if (level == LevelEasy) return static_cast<int16_t>(3 * (RandomBelow(4) + 1));
  if (level == LevelHard) return static_cast<int16_t>((first_hour + RandomBelow(4) - 1) % 12 + 1);
  return static_cast<int16_t>(RandomBelow(12) + 1);
}

}  // namespace

DialQuestion MakeDialQuestion(int16_t level) {
  DialQuestion q;
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  const int first_hour = level == LevelHard ? RandomBelow(12) + 1 : 0;
  for (int p = 1; p <= 4; ++p) {
    bool repeated;
    do {
      q.AnswerValues[p] = DrawHour(level, first_hour);
      repeated = false;
      for (int earlier = 1; earlier < p; ++earlier)
        repeated = repeated || q.AnswerValues[earlier] == q.AnswerValues[p];
    } while (repeated);
  }
  return q;
}

}  // namespace dial

namespace {

void DrawDial(int p, int16_t hour) {
  Pictures.PictureNumber = 48;
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>(120 * p - 80), 150, 2, 3, 1, 0);
  // The hand starts at the dial's centre, (42, 65) from its origin at this scale.
  const dial::Hand hand = dial::HandFor(hour);
  SetFillStyle(SolidFill, Blue);
  SetColor(Blue);
  PieSlice(120 * p - 38, 215, hand.start_deg, hand.end_deg, hand.radius);
  ReleasePicture();
}

void DrawHourBox() {
  SetFillStyle(SolidFill, LightMagenta);
  SetColor(LightRed);
  Bar(500, 270, 640, 420);
  SetFillStyle(SolidFill, Black);
  Bar(510, 280, 630, 410);
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(530, 290, texts::DialBoxLabel);
  SetTextStyle(DefaultFont, HorizDir, 5);
  OutTextXY(520, 320, IntToText(Question.AnswerValues[Question.RightAnswer]));
}

void AskDialQuestion() {
  ChooseQuestionLevel();
  SetQuestionText(std::string(texts::DialQuestion));
  ShowQuestionScreen();
  ReseedRandom();

  const dial::DialQuestion q = dial::MakeDialQuestion(Question.Level);
  Question.RightAnswer = q.RightAnswer;
  for (int p = 1; p <= 4; ++p) {
    Question.AnswerValues[p] = q.AnswerValues[p];
    DrawDial(p, Question.AnswerValues[p]);
  }
  DrawHourBox();
  AskAnswer();
}

}  // namespace

void ReadingTheDial() {
  Question.NextKey = '1';
  while (Question.NextKey != static_cast<char>(KeyEsc)) AskDialQuestion();
}
