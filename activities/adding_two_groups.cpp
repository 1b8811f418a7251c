/*
 * Asks how many pictures two groups hold together, one question per pass until ESC. A pass picks
 * sums or totals as the form of the answers, then the pictures, both counts and the right place.
 * It draws the groups, writes the four answers and hands over to AskAnswer, which sets the NextKey
 * that repeats or ends the loop.
 */
#include "activities/adding_two_groups.h"

#include "activities/activities.h"
#include "activities/answer.h"
#include "activities/comparing_groups.h"
#include "activities/two_group_layout.h"
#include "data/texts.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/question_state.h"
#include "shell/screen.h"

namespace {

// A number 1..5 other than count_one: 1..4, and one more where it would equal it.
int WrongAddend(int count_one) {
  int u = RandomBelow(4) + 1;
  // With count_one 3 the draws 1, 2, 3, 4 give 1, 2, 4, 4; a 5 comes only when count_one is 4.
  if (u == count_one) ++u;
  return u;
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

std::string AddingAnswerText(int16_t add_mode, bool right, int16_t count_one, int16_t count_two) {
  if (add_mode == AddSums) {
    if (right) return IntToText(count_two) + "+" + IntToText(count_one);
    // The right sum ends in count_one and w never equals it, so the texts differ. Separate
    // statements keep u drawn before w.
    const int u = WrongAddend(count_one);
    const int w = WrongAddend(count_one);
    return IntToText(u) + "+" + IntToText(w);
  }
  const int total = count_one + count_two;
  if (right) return IntToText(total);
  int v = RandomBelow(10);
  // Moving up by 1 to 3 cannot meet the total again: 8 becomes 9, 10 or 11.
  if (v == total) v += RandomBelow(3) + 1;
  return IntToText(v);
}

void AddingTwoGroups() {
  // An ESC left from an earlier activity would skip the loop.
  Question.NextKey = '1';
  while (Question.NextKey != KeyEsc) {
    const auto add_mode = static_cast<int16_t>(RandomBelow(2) + 1);
    SetQuestionText(
        std::string(add_mode == AddSums ? texts::AddingSumQuestion : texts::AddingTotalQuestion));
    ShowQuestionScreen();
    ReseedRandom();

    PictureGroups groups;
    ChooseFirstGroup(groups);
    ChooseSecondGroupApart(groups);
    ShareOnePicture(groups);
    const auto count_one = static_cast<int16_t>(RandomBelow(4) + 1);
    const auto count_two = static_cast<int16_t>(RandomBelow(4) + 1);
    Question.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);

    DrawFirstGroup(groups, count_one);
    DrawPlusSign();
    DrawSecondGroup(groups, count_two, two_groups::kLabelTwoColumn + 1);

    SetTextStyle(DefaultFont, HorizDir, 2);
    SetColor(White);
    for (int p = 1; p <= 4; ++p)
      OutTextXY(AnswerX(add_mode, p), 270,
                AddingAnswerText(add_mode, p == Question.RightAnswer, count_one, count_two));
    AskAnswer();
  }
}
