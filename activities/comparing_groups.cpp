/*
 * Builds and runs the questions whose answer is a picture found by comparing two groups. MenuKey
 * selects one of two choosers, which return a finished GroupQuestion. ComparingGroups copies its
 * answers and right place into Question, has the groups laid out and lets AskAnswer finish the
 * pass. Picture lists are filled from entry 1 to 4.
 */
#include "activities/comparing_groups.h"

#include <string>

#include "activities/activities.h"
#include "activities/answer.h"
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
// others[1..4], drawn again until it is.
int16_t RandomPictureApart(const int16_t* taken, int taken_count, const int16_t* others) {
  int16_t picture = RandomPicture();
  // At most three taken and four others are ruled out, so a free picture turns up.
  while (IsAmong(picture, taken, taken_count) || IsAmong(picture, others, 4))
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

GroupQuestion ChooseMissingPicture() {
  GroupQuestion q;
  PictureGroups& g = q.Groups;
  ChooseFirstGroup(g);
  for (int i = 1; i <= 4; ++i) {
    // Redrawing until unused makes a shuffle of group 1; at most three of its four are taken, so
    // this ends.
    int16_t picture = g.FirstGroup[RandomBelow(4) + 1];
    while (IsAmong(picture, g.SecondGroup, i - 1)) picture = g.FirstGroup[RandomBelow(4) + 1];
    g.SecondGroup[i] = picture;
  }
  for (int i = 1; i <= 4; ++i) q.AnswerValues[i] = g.SecondGroup[i];
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  const int16_t old_picture = q.AnswerValues[q.RightAnswer];
  // Group 1 still holds old_picture here, so the new one must differ from it.
  const int16_t new_picture = RandomPictureApart(q.AnswerValues, q.RightAnswer - 1, g.FirstGroup);
  q.AnswerValues[q.RightAnswer] = new_picture;
  // Group 2 keeps old_picture. From groups 7 12 30 4 and 12 4 7 30 with right place 2, a new
  // picture 19 replaces 4: group 1 becomes 7 12 30 19 and the answers 12 19 7 30.
  for (int i = 1; i <= 4; ++i)
    if (g.FirstGroup[i] == old_picture) g.FirstGroup[i] = new_picture;
  return q;
}

GroupQuestion ChooseSharedPicture() {
  GroupQuestion q;
  ChooseFirstGroup(q.Groups);
  ChooseSecondGroupApart(q.Groups);
  for (int i = 1; i <= 4; ++i)
    q.AnswerValues[i] = RandomPictureApart(q.AnswerValues, i - 1, q.Groups.FirstGroup);
  const int k = ShareOnePicture(q.Groups);
  q.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  // The other answers were drawn apart from group 1, so only this one is in both groups.
  q.AnswerValues[q.RightAnswer] = q.Groups.FirstGroup[k];
  return q;
}

void ComparingGroups() {
  Question.NextKey = '1';
  while (Question.NextKey != KeyEsc) {
    const bool missing = Shell.MenuKey == '5';
    SetQuestionText(
        std::string(missing ? texts::GroupsMissingQuestion : texts::GroupsSharedQuestion));
    ShowQuestionScreen();
    ReseedRandom();
    const GroupQuestion q = missing ? ChooseMissingPicture() : ChooseSharedPicture();
    for (int i = 1; i <= 4; ++i) Question.AnswerValues[i] = q.AnswerValues[i];
    Question.RightAnswer = q.RightAnswer;
    TwoGroupLayout(q.Groups);
    AskAnswer();
  }
}
