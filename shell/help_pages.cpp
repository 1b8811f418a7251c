/*
 * Shows two screens of explanation one after the other, each drawn whole from a table of text
 * positions and then held until a key code is read. There is no way back from the second to the
 * first.
 */
#include "shell/help_pages.h"

#include <string_view>

#include "data/texts.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/question_state.h"
#include "shell/screen.h"
#include "shell/screen_input.h"

namespace {

// The text is held by address, so it is read only when the page is drawn, and Shown can tell one
// line from another by its pointer.
struct HelpLine {
  int16_t column;
  int16_t row;
  const std::string_view* text;
};

const HelpLine kPageOne[] = {
    {8, 10, &texts::HelpMenu},     {8, 12, &texts::HelpMenuKeys}, {8, 14, &texts::HelpFourAnswers},
    {8, 16, &texts::HelpArrows},   {8, 18, &texts::HelpEnter},    {8, 20, &texts::HelpJudged},
    {3, 23, &texts::HelpNextPage},
};

const HelpLine kPageTwo[] = {
    {7, 8, &texts::HelpMouse},         {7, 10, &texts::HelpMouseClick},
    {7, 12, &texts::HelpMouseOn},      {7, 14, &texts::HelpEscBack},
    {7, 16, &texts::HelpEmpty},        {7, 18, &texts::HelpSettings},
    {7, 20, &texts::HelpSettingsWhat}, {3, 24, &texts::HelpNextPage},
};

// Page 2's empty line tells of the finger once a finger was used.
std::string_view Shown(const std::string_view* text) {
  if (text == &texts::HelpEmpty && pointer::LastHand() == pointer::Hand::kTouch)
    return texts::HelpTouch;
  return *text;
}

template <size_t N>
void WriteHelpLines(const HelpLine (&lines)[N]) {
  for (const HelpLine& line : lines) {
    SetTextCursor(line.column, line.row);
    WriteAtCursor(Shown(line.text));
  }
}

}  // namespace

void HelpPages() {
  screen_input::MapScope map({screen_input::AnyPressIsEnter, nullptr});
  SetQuestionText(std::string(texts::HelpTitle));
  ShowQuestionScreen();
  Pictures.PictureNumber = 47;
  AcquirePicture();
  // On a screen 640 pixels wide GetMaxX() is 639, so the left edge is 1917 / 4 + 30 = 509, and the
  // picture is drawn at a third of its size.
  DrawPicture(Pictures.CurrentPicture, static_cast<int16_t>((3 * GetMaxX()) / 4 + 30), 90, 1, 3, 1,
              0);
  ReleasePicture();
  WriteHelpLines(kPageOne);
  // The code read is dropped, so ESC turns the page just as Enter does.
  ReadKeyCode();

  SetQuestionText(std::string(texts::HelpTitle));
  ShowQuestionScreen();
  WriteHelpLines(kPageTwo);
  ReadKeyCode();
}
