#include "activities/adding_two_groups.h"

#include "activities/activities.h"
#include "activities/answer.h"
#include "activities/comparing_groups.h"
#include "activities/levels.h"
#include "activities/two_group_layout.h"
#include "data/texts.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/question_state.h"
#include "shell/screen.h"

namespace {

// How many pictures a group shows: level 1 one to three, level 2 one to four,
// level 3 two to four (a box holds four).
int16_t GroupCount(int16_t level) {
  if (level == LevelEasy) return static_cast<int16_t>(RandomBelow(3) + 1);
  if (level == LevelHard) return static_cast<int16_t>(RandomBelow(3) + 2);
  return static_cast<int16_t>(RandomBelow(4) + 1);
}

// A number other than count_one: one of 1..most, and one more where it would
// equal it.
int WrongAddend(int count_one, int most) {
  int u = RandomBelow(most) + 1;
  if (u == count_one) ++u;
  return u;
}

std::string WrongSum(int16_t count_one, int16_t level) {
  if (level == LevelHard) {
    // Right but for the second number, which is one off.
    const int u = RandomBelow(4) + 1;
    const int w = count_one + (RandomBelow(2) == 0 ? -1 : 1);
    return IntToText(u) + "+" + IntToText(w);
  }
  const int most = level == LevelEasy ? 3 : 4;
  const int u = WrongAddend(count_one, most);
  const int w = WrongAddend(count_one, most);
  return IntToText(u) + "+" + IntToText(w);
}

std::string WrongTotal(int total, int16_t level) {
  if (level == LevelHard) {
    // Up to three either side, so the right total may lie at either end.
    static constexpr int kNear[] = {-3, -2, -1, 1, 2, 3};
    return IntToText(total + kNear[RandomBelow(6)]);
  }
  int v = RandomBelow(level == LevelEasy ? 7 : 10);
  if (v == total) v += RandomBelow(3) + 1;
  return IntToText(v);
}

// Sums are one character wider than the totals, so they start further left.
int AnswerX(int16_t add_mode, int place) {
  return add_mode == AddSums ? 120 * place - 45 : 120 * place - 30;
}

void DrawPlusSign() {
  SetTextStyle(DefaultFont, HorizDir, 3);
  SetColor(Yellow);
  OutTextXY(412, 120, "+");
}

}  // namespace

std::string AddingAnswerText(int16_t add_mode, bool right, int16_t count_one, int16_t count_two,
                             int16_t level) {
  if (add_mode == AddSums) {
    if (right) return IntToText(count_two) + "+" + IntToText(count_one);
    return WrongSum(count_one, level);
  }
  if (right) return IntToText(count_one + count_two);
  return WrongTotal(count_one + count_two, level);
}

AddingQuestion MakeAddingQuestion(int16_t add_mode, int16_t level) {
  AddingQuestion q;
  ChooseFirstGroup(q.Groups);
  ChooseSecondGroupApart(q.Groups);
  ShareOnePicture(q.Groups);
  q.CountOne = GroupCount(level);
  q.CountTwo = GroupCount(level);
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  for (int p = 1; p <= 4; ++p) {
    const bool right = p == q.RightAnswer;
    bool repeated;
    // Level 2's wrong answers may repeat one another; the others' never do.
    do {
      q.Answers[p] = AddingAnswerText(add_mode, right, q.CountOne, q.CountTwo, level);
      repeated = false;
      for (int earlier = 1; earlier < p && level != LevelMiddle && !right; ++earlier)
        repeated = repeated || q.Answers[earlier] == q.Answers[p];
    } while (repeated);
  }
  return q;
}

void AddingTwoGroups() {
  Question.NextKey = '1';
  while (Question.NextKey != KeyEsc) {
    ChooseQuestionLevel();
    const auto add_mode = static_cast<int16_t>(RandomBelow(2) + 1);
    SetQuestionText(
        std::string(add_mode == AddSums ? texts::AddingSumQuestion : texts::AddingTotalQuestion));
    ShowQuestionScreen();
    ReseedRandom();

    const AddingQuestion q = MakeAddingQuestion(add_mode, Question.Level);
    Question.RightAnswer = q.RightAnswer;
    DrawFirstGroup(q.Groups, q.CountOne);
    DrawPlusSign();
    DrawSecondGroup(q.Groups, q.CountTwo, two_groups::kLabelTwoColumn + 1);

    SetTextStyle(DefaultFont, HorizDir, 2);
    SetColor(White);
    for (int p = 1; p <= 4; ++p) OutTextXY(AnswerX(add_mode, p), 270, q.Answers[p]);
    AskAnswer();
  }
}
