#include "activities/two_group_layout.h"

#include "data/texts.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "shell/question_state.h"
#include "shell/screen.h"

namespace {

struct Origin {
  int16_t x, y;
};

// The origins of entries 1..4 of each group ([0] unused): two rows of two.
constexpr Origin kFirstGroupOrigins[5] = {{0, 0}, {448, 100}, {524, 100}, {448, 156}, {524, 156}};
constexpr Origin kSecondGroupOrigins[5] = {{0, 0}, {248, 100}, {324, 100}, {248, 156}, {324, 156}};

// Each picture is held only while it is drawn, so one block is held at a time.
void DrawOnePicture(int16_t number, Origin at, int16_t scale_num, int16_t scale_den) {
  Pictures.PictureNumber = number;
  AcquirePicture();
  DrawPicture(Pictures.CurrentPicture, at.x, at.y, scale_num, scale_den, 1, 0);
  ReleasePicture();
}

// DrawBoxMagenta takes no arguments, so the corners must be stored here before it is called.
void SetBox(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Layout.BoxLeft = left;
  Layout.BoxTop = top;
  Layout.BoxRight = right;
  Layout.BoxBottom = bottom;
}

// The pictures of AnswerValues[1..4] in the four answer places at scale 1/3.
void DrawAnswerPictures() {
  // The origins step by 120: x is 65, 185, 305 and 425.
  for (int place = 1; place <= 4; ++place)
    DrawOnePicture(Question.AnswerValues[place], {static_cast<int16_t>(120 * place - 55), 242}, 1,
                   3);
}

}  // namespace

// count may be 0 to 4, as entry 0 is unused and the arrays end at 4; with 0 the frame and label
// still appear.
void DrawFirstGroup(const PictureGroups& groups, int count) {
  for (int entry = 1; entry <= count; ++entry)
    DrawOnePicture(groups.FirstGroup[entry], kFirstGroupOrigins[entry], 7, 24);
  SetBox(222, 40, 298, 110);
  DrawBoxMagenta();
  SetTextCursor(30, 4);
  WriteAtCursor(texts::GroupLabelOne);
}

void DrawSecondGroup(const PictureGroups& groups, int count, int16_t label_column) {
  for (int entry = 1; entry <= count; ++entry)
    DrawOnePicture(groups.SecondGroup[entry], kSecondGroupOrigins[entry], 7, 24);
  // Group 2's corners lie 100 left of group 1's while its picture origins lie 200 left, so moving
  // a group means changing both in that ratio.
  SetBox(122, 40, 198, 110);
  DrawBoxMagenta();
  SetTextCursor(label_column, 4);
  WriteAtCursor(texts::GroupLabelTwo);
}

void TwoGroupLayout(const PictureGroups& groups) {
  DrawFirstGroup(groups, 4);
  DrawSecondGroup(groups, 4, two_groups::kLabelTwoColumn);
  DrawAnswerPictures();
}
