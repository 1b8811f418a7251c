#include "activities/matching_a_count.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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

namespace {

// The box holds up to six copies a column, an answer place up to five; copies
// stand 32 pixels apart, so each is drawn in a cell of 51 x 33 pixels.
constexpr int kBoxColumn = 6;
constexpr int kPlaceColumn = 5;
constexpr int kCopyStep = 32;
constexpr int kCellWidth = 50;  // right edge minus left edge
constexpr int kPictureCount = 45;
// The counts of levels 1 and 3: 1 to 5, in one column each; 5 to 10, which
// both columns of an answer place hold.
constexpr int kEasyMost = 5;
constexpr int kHardLeast = 5, kHardMost = 10;

bool TwoCountsEqual(const PlaceCountChoice& choice) {
  for (int i = 2; i <= 4; ++i)
    for (int j = 1; j < i; ++j)
      if (choice.PlaceCounts[i] == choice.PlaceCounts[j]) return true;
  return false;
}

// Copy 1 of a stack is on the screen at (left, bottom_y) already; the others
// are put from one saved copy of it, column by column, each 32 pixels above
// the one before and the second column at second_left.
void StackFromCell(int count, int column_max, int left, int second_left, int bottom_y,
                   uint16_t mode) {
  const int x2 = left + kCellWidth, y2 = bottom_y + kCopyStep;
  std::vector<uint8_t> cell_image(ImageSize(left, bottom_y, x2, y2));
  if (cell_image.empty()) return;
  GetImage(left, bottom_y, x2, y2, cell_image.data());
  const StackColumns columns = SplitStack(count, column_max);
  for (int m = 2; m <= columns.first; ++m)
    PutImage(left, y2 - kCopyStep * m, cell_image.data(), mode);
  for (int m = 1; m <= columns.second; ++m)
    PutImage(second_left, y2 - kCopyStep * m, cell_image.data(), mode);
}

void DrawBoxFrame() {
  Layout.BoxLeft = 242;
  Layout.BoxTop = 50;
  Layout.BoxRight = 313;
  Layout.BoxBottom = 198;
  DrawBoxMagenta();
}

}  // namespace

void ChooseBoxCount(PlaceCountChoice& choice, int16_t level) {
  int16_t count;
  if (level == LevelEasy) {
    count = static_cast<int16_t>(RandomBelow(kEasyMost) + 1);
  } else if (level == LevelHard) {
    count = static_cast<int16_t>(RandomBelow(kHardMost - kHardLeast + 1) + kHardLeast);
  } else {
    const int k = RandomBelow(5) + 1;
    const int n = RandomBelow(4) + 1;
    count = static_cast<int16_t>(n + k);
  }
  choice.RightAnswer = static_cast<int16_t>(RandomBelow(4) + 1);
  choice.PlaceCounts[choice.RightAnswer] = count;
}

namespace {

// Level 3 keeps the wrong counts within three of the box's, so none of them
// can be told from it at a glance.
int16_t OtherCount(int16_t level, int box) {
  if (level == LevelEasy) return static_cast<int16_t>(RandomBelow(kEasyMost) + 1);
  if (level == LevelHard) {
    int count;
    do {
      count = box + RandomBelow(7) - 3;
    } while (count == box || count < 1 || count > kHardMost);
    return static_cast<int16_t>(count);
  }
  return static_cast<int16_t>(RandomBelow(9) + 1);
}

}  // namespace

void ChooseOtherCounts(PlaceCountChoice& choice, int16_t level) {
  const int box = choice.PlaceCounts[choice.RightAnswer];
  do {
    for (int i = 1; i <= 4; ++i)
      if (i != choice.RightAnswer) choice.PlaceCounts[i] = OtherCount(level, box);
  } while (TwoCountsEqual(choice));
}

CountQuestion MakeCountQuestion(int16_t level) {
  CountQuestion q;
  q.BoxPicture = static_cast<int16_t>(RandomBelow(kPictureCount) + 1);
  ChooseBoxCount(q.Choice, level);
  ChooseOtherCounts(q.Choice, level);
  q.AnswerPicture = static_cast<int16_t>(RandomBelow(kPictureCount) + 1);
  return q;
}

StackColumns SplitStack(int count, int first_column_max) {
  const int first = std::min(count, first_column_max);
  return {first, count - first};
}

void MatchingACount() {
  Question.NextKey = '1';
  while (Question.NextKey != KeyEsc) {
    // Stored with a blank at its right end that the band has no room for.
    SetQuestionText(std::string(texts::CountQuestion));
    ShowQuestionScreen();
    ReseedRandom();

    ChooseQuestionLevel();
    const CountQuestion q = MakeCountQuestion(Question.Level);
    const PlaceCountChoice& choice = q.Choice;
    Pictures.PictureNumber = q.BoxPicture;
    AcquirePicture();
    DrawBoxFrame();
    Question.RightAnswer = choice.RightAnswer;

    DrawPicture(Pictures.CurrentPicture, 500, 308, 1, 6, 1, 0);
    ReleasePicture();
    StackFromCell(choice.PlaceCounts[choice.RightAnswer], kBoxColumn, 500, 560, 308, OrPut);

    Pictures.PictureNumber = q.AnswerPicture;
    AcquirePicture();
    for (int p = 1; p <= 4; ++p) {
      DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>(120 * p - 90), 264, 1, 6, 1, 0);
      StackFromCell(choice.PlaceCounts[p], kPlaceColumn, 120 * p - 90, 120 * p - 55, 264, CopyPut);
    }
    ReleasePicture();
    AskAnswer();
  }
}
