// Activities 2 and 3: four coloured pie sectors and a sample in a box. In
// activity 2 the sample is the right sector itself; in activity 3 it is a disc
// with the right sector cut out, and the child finds the piece that fills it.
#include "activities/matching_sectors.h"

#include <algorithm>
#include <string>

#include "activities/activities.h"
#include "activities/answer.h"
#include "activities/levels.h"
#include "data/texts.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/question_state.h"
#include "shell/screen.h"
#include "shell/shell_state.h"

namespace sectors {

namespace {

Sector SectorOfSteps(int start_step, int end_step) {
  return {static_cast<uint16_t>(30 * start_step), static_cast<uint16_t>(30 * end_step)};
}

// A wrong sector of level 1 starts 90 to 150 degrees later than the right
// one, of level 2 30 to 90 degrees later; neither can be mistaken for it.
// One of level 3 stands a step before, on or after the right one's start and
// is a step narrower, as wide or a step wider, but never both the same.
Sector WrongSector(int a, int b, int16_t level) {
  if (level == LevelEasy) {
    const int start_step = a + RandomBelow(3) + 3;
    const int end_step = a + RandomBelow(5) + 6;
    return SectorOfSteps(start_step, end_step);
  }
  if (level == LevelHard) {
    const int start_step = a + RandomBelow(3) - 1;
    int width = std::max(1, b + RandomBelow(3) - 1);
    if (start_step == a && width == b) ++width;
    return SectorOfSteps(start_step, start_step + width);
  }
  const int start_step = a + RandomBelow(3) + 1;
  const int end_step = a + RandomBelow(8) + 4;
  return SectorOfSteps(start_step, end_step);
}

}  // namespace

SectorsQuestion MakeSectorsQuestion(int16_t width_steps, int16_t level) {
  SectorsQuestion q;
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  q.StartStep = static_cast<int16_t>(RandomBelow(4) + 1);
  q.WidthStep = static_cast<int16_t>(RandomBelow(width_steps) + 1);
  const int a = q.StartStep;
  for (int p = 1; p <= 4; ++p)
    q.Answers[p] =
        p == q.RightAnswer ? SectorOfSteps(a, a + q.WidthStep) : WrongSector(a, q.WidthStep, level);
  q.SampleColour = static_cast<uint16_t>(RandomBelow(5) + 10);
  return q;
}

}  // namespace sectors

namespace {

constexpr int kRadius = 40;
constexpr int kSampleX = 570, kSampleY = 345;

bool CutOutForm() {
  return Shell.MenuKey == '3';
}

void DrawSector(int x, int y, const sectors::Sector& sector) {
  PieSlice(x, y, sector.start_deg, sector.end_deg, kRadius);
}

// Each place has its own colour, 11 to 14 from left to right, whatever the
// sample's colour is.
void DrawAnswerSectors(const sectors::SectorsQuestion& q) {
  for (int p = 1; p <= 4; ++p) {
    const uint16_t colour = static_cast<uint16_t>(10 + p);
    SetColor(colour);
    SetFillStyle(SolidFill, colour);
    DrawSector(120 * p - 24, 240, q.Answers[p]);
  }
}

void DrawSampleBox() {
  SetFillStyle(SolidFill, CutOutForm() ? Yellow : LightMagenta);
  Bar(500, 270, 640, 420);
  SetFillStyle(SolidFill, Black);
  Bar(510, 280, 630, 410);
}

void DrawSample(const sectors::SectorsQuestion& q) {
  SetColor(q.SampleColour);
  SetFillStyle(SolidFill, q.SampleColour);
  const sectors::Sector& right = q.Answers[q.RightAnswer];
  if (!CutOutForm()) {
    DrawSector(kSampleX, kSampleY, right);
    return;
  }
  Ellipse(kSampleX, kSampleY, 0, 360, kRadius, kRadius);
  FillEllipse(kSampleX, kSampleY, kRadius, kRadius);
  SetFillStyle(SolidFill, Black);
  DrawSector(kSampleX, kSampleY, right);
}

void AskSectorsQuestion() {
  ChooseQuestionLevel();
  SetQuestionText(
      std::string(CutOutForm() ? texts::SectorsGapQuestion : texts::SectorsSameQuestion));
  ShowQuestionScreen();
  OutTextXY(20, 90, texts::SectorsSubtitle);
  ReseedRandom();

  const sectors::SectorsQuestion q = sectors::MakeSectorsQuestion(
      CutOutForm() ? sectors::kGapWidthSteps : sectors::kSameWidthSteps, Question.Level);
  Question.RightAnswer = q.RightAnswer;
  DrawAnswerSectors(q);
  DrawSampleBox();
  DrawSample(q);
  AskAnswer();
}

}  // namespace

void MatchingSectors() {
  Question.NextKey = '1';
  while (Question.NextKey != static_cast<char>(KeyEsc)) AskSectorsQuestion();
}
