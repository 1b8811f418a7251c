#include "activities/comparing_groups.h"

#include <string>

#include "activities/activities.h"
#include "activities/answer.h"
#include "activities/levels.h"
#include "data/texts.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/question_state.h"
#include "shell/screen.h"
#include "shell/shell_state.h"

namespace {

// True when value is one of list[1..count].
bool IsAmong(int16_t value, const int16_t* list, int count) {
  for (int i = 1; i <= count; ++i)
    if (list[i] == value) return true;
  return false;
}

int16_t RandomPicture() {
  return static_cast<int16_t>(RandomBelow(two_groups::kPictureCount) + 1);
}

// A picture of 1..45 that is none of taken[1..taken_count] and none of
// others[1..others_count], drawn again until it is.
int16_t RandomPictureApart(const int16_t* taken, int taken_count, const int16_t* others,
                           int others_count = 4) {
  int16_t picture = RandomPicture();
  while (IsAmong(picture, taken, taken_count) || IsAmong(picture, others, others_count))
    picture = RandomPicture();
  return picture;
}

}  // namespace

void ChooseFirstGroup(PictureGroups& groups) {
  for (int i = 1; i <= 4; ++i) {
    int16_t picture = RandomPicture();
    while (IsAmong(picture, groups.FirstGroup, i - 1)) picture = RandomPicture();
    groups.FirstGroup[i] = picture;
  }
}

void ChooseSecondGroupApart(PictureGroups& groups) {
  for (int i = 1; i <= 4; ++i)
    groups.SecondGroup[i] = RandomPictureApart(groups.SecondGroup, i - 1, groups.FirstGroup);
}

int ShareOnePicture(PictureGroups& groups) {
  const int k = RandomBelow(4) + 1;
  // Group 2 must already be apart from group 1: only then is this the single picture in common,
  // with group 2 still holding four different ones.
  groups.SecondGroup[RandomBelow(4) + 1] = groups.FirstGroup[k];
  return k;
}

namespace {

// Group 2 as group 1 shuffled: each entry a random one of group 1's not taken
// yet. Level 1 leaves group 1's order, so the pictures stand side by side.
void ShuffleIntoSecondGroup(PictureGroups& g, int16_t level) {
  for (int i = 1; i <= 4; ++i) {
    if (level == LevelEasy) {
      g.SecondGroup[i] = g.FirstGroup[i];
      continue;
    }
    int16_t picture = g.FirstGroup[RandomBelow(4) + 1];
    while (IsAmong(picture, g.SecondGroup, i - 1)) picture = g.FirstGroup[RandomBelow(4) + 1];
    g.SecondGroup[i] = picture;
  }
}

// Level 3 puts the answers in an order of their own, so that the place a
// picture has in group 2 no longer tells which answer stands for it.
void ShuffleAnswers(GroupQuestion& q) {
  int16_t from[5];
  for (int i = 1; i <= 4; ++i) from[i] = q.AnswerValues[i];
  const int16_t right_picture = q.AnswerValues[q.RightAnswer];
  int left = 4;
  for (int i = 1; i <= 4; ++i, --left) {
    const int at = RandomBelow(left) + 1;
    q.AnswerValues[i] = from[at];
    for (int j = at; j < left; ++j) from[j] = from[j + 1];
    if (q.AnswerValues[i] == right_picture) q.RightAnswer = static_cast<int16_t>(i);
  }
}

// Level 3's wrong answers: pictures of one group only, three of the six that
// are not shared.
void WrongAnswersFromOneGroup(GroupQuestion& q, int16_t shared) {
  int16_t pool[7];
  int pool_count = 0;
  for (const int16_t* group : {q.Groups.FirstGroup, q.Groups.SecondGroup})
    for (int i = 1; i <= 4; ++i)
      if (group[i] != shared) pool[++pool_count] = group[i];
  for (int p = 1; p <= 4; ++p) {
    if (p == q.RightAnswer) continue;
    const int at = RandomBelow(pool_count) + 1;
    q.AnswerValues[p] = pool[at];
    pool[at] = pool[pool_count--];
  }
}

}  // namespace

GroupQuestion ChooseMissingPicture(int16_t level) {
  GroupQuestion q;
  PictureGroups& g = q.Groups;
  ChooseFirstGroup(g);
  ShuffleIntoSecondGroup(g, level);
  for (int i = 1; i <= 4; ++i) q.AnswerValues[i] = g.SecondGroup[i];
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  const int16_t old_picture = q.AnswerValues[q.RightAnswer];
  const int16_t new_picture = RandomPictureApart(q.AnswerValues, q.RightAnswer - 1, g.FirstGroup);
  q.AnswerValues[q.RightAnswer] = new_picture;
  for (int i = 1; i <= 4; ++i)
    if (g.FirstGroup[i] == old_picture) g.FirstGroup[i] = new_picture;
  if (level == LevelHard) ShuffleAnswers(q);
  return q;
}

GroupQuestion ChooseSharedPicture(int16_t level) {
  GroupQuestion q;
  ChooseFirstGroup(q.Groups);
  ChooseSecondGroupApart(q.Groups);
  if (level == LevelMiddle) {
    for (int i = 1; i <= 4; ++i)
      q.AnswerValues[i] = RandomPictureApart(q.AnswerValues, i - 1, q.Groups.FirstGroup);
  }
  const int k = ShareOnePicture(q.Groups);
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  q.AnswerValues[q.RightAnswer] = q.Groups.FirstGroup[k];
  if (level == LevelHard) WrongAnswersFromOneGroup(q, q.Groups.FirstGroup[k]);
  if (level == LevelEasy) {
    // Level 1's wrong answers are in neither group: any picture seen in a
    // box is the right one.
    int16_t both[9];
    for (int i = 1; i <= 4; ++i) {
      both[i] = q.Groups.FirstGroup[i];
      both[i + 4] = q.Groups.SecondGroup[i];
    }
    for (int p = 1; p <= 4; ++p)
      if (p != q.RightAnswer)
        q.AnswerValues[p] = RandomPictureApart(q.AnswerValues, p - 1, both, 8);
  }
  return q;
}

void ComparingGroups() {
  Question.NextKey = '1';
  while (Question.NextKey != KeyEsc) {
    ChooseQuestionLevel();
    const bool missing = Shell.MenuKey == '5';
    SetQuestionText(
        std::string(missing ? texts::GroupsMissingQuestion : texts::GroupsSharedQuestion));
    ShowQuestionScreen();
    ReseedRandom();
    const GroupQuestion q =
        missing ? ChooseMissingPicture(Question.Level) : ChooseSharedPicture(Question.Level);
    for (int i = 1; i <= 4; ++i) Question.AnswerValues[i] = q.AnswerValues[i];
    Question.RightAnswer = q.RightAnswer;
    TwoGroupLayout(q.Groups);
    AskAnswer();
  }
}
