// Activity 1: the same picture at four sizes; the child picks the largest or,
// in the other form of the question, the smallest.
#include "activities/biggest_or_smallest.h"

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

namespace sizes {

bool ExcludedPicture(int16_t number) {
  return number == 23 || number == 24 || number == 26 || number == 27;
}

namespace {

// The wrong places' steps lie in lowest..lowest + spread - 1, and the right
// one is gap steps beyond the extreme of them all. Level 1 keeps the right
// drawing three steps clear of the others; level 3 draws the others in a
// band of two steps, so every one of them is near the right one.
struct StepRange {
  int lowest = 2;
  int spread = 5;
  int gap = 1;
};

StepRange StepsAt(int16_t size_mode, int16_t level) {
  if (level == LevelEasy) return {size_mode == kBiggest ? 2 : 4, 3, 3};
  if (level == LevelHard) return {RandomBelow(4) + 2, 2, 1};
  return {};
}

}  // namespace

SizesQuestion MakeSizesQuestion(int16_t size_mode, int16_t level) {
  SizesQuestion q;
  int16_t extreme = size_mode == kBiggest ? 0 : 99;
  do {
    q.PictureNumber = static_cast<int16_t>(RandomBelow(45) + 1);
  } while (ExcludedPicture(q.PictureNumber));
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  const StepRange range = StepsAt(size_mode, level);
  // The right place draws a step too and takes part in the extreme, so the
  // step it is then given lies beyond every other one.
  for (int p = 1; p <= 4; ++p) {
    const int16_t step = static_cast<int16_t>(RandomBelow(range.spread) + range.lowest);
    q.AnswerValues[p] = step;
    if (size_mode == kBiggest ? step > extreme : step < extreme) extreme = step;
  }
  q.AnswerValues[q.RightAnswer] =
      static_cast<int16_t>(size_mode == kBiggest ? extreme + range.gap : extreme - range.gap);
  return q;
}

}  // namespace sizes

namespace {

// Two yellow bars, the big or the small one underlined, say which form of the
// question this is to a child who cannot read it yet.
void DrawSizeHint(int16_t size_mode) {
  SetFillStyle(SolidFill, Yellow);
  Bar(5, 20, 25, 30);
  Bar(30, 25, 35, 30);
  if (size_mode == sizes::kBiggest)
    Line(5, 33, 25, 33);
  else
    Line(30, 33, 35, 33);
}

void DrawCornerPicture() {
  Pictures.PictureNumber = 47;
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>((3 * GetMaxX()) / 4 + 30), 90, 1, 3, 1,
              0);
  ReleasePicture();
}

void AskSizesQuestion() {
  ChooseQuestionLevel();
  const int16_t size_mode = static_cast<int16_t>(RandomBelow(2) + 1);
  SetQuestionText(std::string(size_mode == sizes::kBiggest ? texts::SizesBiggestQuestion
                                                           : texts::SizesSmallestQuestion));
  ShowQuestionScreen();
  DrawSizeHint(size_mode);
  DrawCornerPicture();
  ReseedRandom();

  const sizes::SizesQuestion q = sizes::MakeSizesQuestion(size_mode, Question.Level);
  Pictures.PictureNumber = q.PictureNumber;
  AcquirePicture();
  Question.RightAnswer = q.RightAnswer;
  for (int p = 1; p <= 4; ++p) Question.AnswerValues[p] = q.AnswerValues[p];
  for (int p = 1; p <= 4; ++p)
    DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>(120 * p - 80), 180,
                static_cast<int16_t>(Question.AnswerValues[p] + 3), 16, 1, 0);
  ReleasePicture();
  AskAnswer();
}

}  // namespace

void BiggestOrSmallest() {
  Question.NextKey = '1';
  while (Question.NextKey != static_cast<char>(KeyEsc)) AskSizesQuestion();
}
