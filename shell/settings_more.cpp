#include "shell/settings_more.h"

#include <algorithm>

#include "data/texts.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/children.h"
#include "shell/choices.h"
#include "shell/language.h"
#include "shell/parents.h"
#include "shell/screen.h"
#include "shell/screen_input.h"
#include "shell/settings.h"

namespace settings_more {
namespace {

// The rows stand between the title and the hint lines, each label ending at
// the right edge of the labels' column and each value ending where the
// value cells end, as a right-to-left page reads (a left-to-right one is its
// mirror: settings::RowX).
constexpr int kLabelRight = 560;
constexpr int kValueLeft = 100;
constexpr int kValueRight = 290;
constexpr int kFirstRowY = 130;
constexpr int kTextPx = 16;  // a character at text size 2

// Scanning intervals a parent picks from, in ms; 0 is off.
constexpr int kScanChoicesMs[] = {0, 1000, 1500, 2000, 3000};

int RowGap(size_t rows) {
  return std::min(45, 260 / static_cast<int>(std::max<size_t>(rows, 1)));
}

// Seconds with as many decimals as the interval needs: 1500 is 1.5.
std::string SecondsText(int ms) {
  std::string text = IntToText(ms / 1000);
  int rest = ms % 1000;
  if (rest == 0) return text;
  std::string decimals = IntToText(1000 + rest).substr(1);
  while (decimals.back() == '0') decimals.pop_back();
  return text + "." + decimals;
}

std::string ShownValue(const Row& row) {
  if (row.held && row.value_text) return row.value_text();
  if (row.held) return row.values.empty() ? std::string() : row.values.front();
  int at = row.current();
  if (at >= 0 && at < static_cast<int>(row.values.size()))
    return row.values[static_cast<size_t>(at)];
  return row.value_text ? row.value_text() : std::string();
}

void DrawValue(const std::vector<Row>& rows, size_t row, uint16_t colour) {
  const int y = kFirstRowY + RowGap(rows.size()) * static_cast<int>(row);
  const std::string text = ShownValue(rows[row]);
  SetColor(colour);
  const int width = kTextPx * static_cast<int>(text.size());
  OutTextXY(settings::RowX(kValueRight - width, width), y, text);
}

void EraseValue(const std::vector<Row>& rows, size_t row) {
  const int y = kFirstRowY + RowGap(rows.size()) * static_cast<int>(row);
  const int left = settings::RowX(kValueLeft, kValueRight - kValueLeft);
  Bar(left, y, left + kValueRight - kValueLeft, y + kTextPx + 2);
}

void DrawPage(const std::vector<Row>& rows) {
  settings::DrawPage(320 - 12 * static_cast<int>(texts::MoreTitle.size()), texts::MoreTitle,
                     texts::MoreHintEsc);
  SetTextStyle(DefaultFont, HorizDir, 2);
  for (size_t row = 0; row < rows.size(); ++row) {
    const int y = kFirstRowY + RowGap(rows.size()) * static_cast<int>(row);
    SetColor(LightRed);
    const int width = kTextPx * static_cast<int>(rows[row].label.size());
    OutTextXY(settings::RowX(kLabelRight - width, width), y, rows[row].label);
    DrawValue(rows, row, LightCyan);
  }
}

// The row of a page of `rows` rows under (x, y) (pure): its index, kHintsRow
// for the hint lines at the bottom, or kNoRow. Each row takes its share of
// the gap around its line, across the panel.
constexpr int kHintsRow = -1, kNoRow = -2;
int RowAt(int x, int y, size_t rows) {
  if (screen_input::SettingsRowAt(x, y) == screen_input::kSettingsHints) return kHintsRow;
  if (x < 40 || x > 599) return kNoRow;
  const int gap = RowGap(rows);
  const int top = kFirstRowY - (gap - kTextPx) / 2;
  if (y < top) return kNoRow;
  const int row = (y - top) / gap;
  return row < static_cast<int>(rows) ? row : kNoRow;
}

size_t row_count = 0;
int tapped_row = kNoRow;

pointer::Keys MorePress(pointer::Button, int x, int y) {
  const int row = RowAt(x, y, row_count);
  if (row == kHintsRow) return {KeyEsc};
  if (row == kNoRow) return {};
  tapped_row = row;
  return {KeyEnter};
}

// One step of the row's value: forwards for Enter and the arrow the page
// reads on to (settings::OnwardArrow), backwards for the other.
void Step(Row& row, int by) {
  const int count = static_cast<int>(row.values.size());
  if (row.held || count == 0) return;
  int at = row.current();
  at = at < 0 ? 0 : ((at + by) % count + count) % count;
  row.choose(at);
}

// A row of yes and no for a flag.
Row YesNoRow(std::string_view label, bool& flag) {
  Row row;
  row.label = label;
  row.values = {std::string(texts::SettingsNo), std::string(texts::SettingsYes)};
  row.current = [&flag] { return flag ? 1 : 0; };
  row.choose = [&flag](int index) { flag = index == 1; };
  return row;
}

// The rows of the page, in order from the top.
std::vector<Row> Rows() {
  std::vector<std::pair<int, std::string>> scan;
  for (int ms : kScanChoicesMs)
    scan.emplace_back(ms, ms == 0 ? std::string(texts::MoreScanOff) : SecondsText(ms));
  return {
      YesNoRow(texts::MoreSpokenQuestions, Choices.SpokenQuestions),
      YesNoRow(texts::MoreSpokenMenu, Choices.SpokenMenu),
      NumberRow(texts::MoreScan, std::move(scan), Choices.ScanMs,
                [] { return SecondsText(Choices.ScanMs); }),
      RecordRow(),
      ClearRecordRow(),
      LanguageRow(),
      ChildrenRow(),
      LevelRow(),
  };
}

}  // namespace

Row NumberRow(std::string_view label, std::vector<std::pair<int, std::string>> choices, int& number,
              std::function<std::string()> other_text) {
  Row row;
  row.label = label;
  std::vector<int> numbers;
  for (auto& [n, text] : choices) {
    numbers.push_back(n);
    row.values.push_back(std::move(text));
  }
  row.current = [&number, numbers] {
    auto at = std::find(numbers.begin(), numbers.end(), number);
    return at == numbers.end() ? -1 : static_cast<int>(at - numbers.begin());
  };
  row.choose = [&number, numbers](int index) { number = numbers[static_cast<size_t>(index)]; };
  row.value_text = std::move(other_text);
  return row;
}

}  // namespace settings_more

void MoreSettingsScreen() {
  using settings_more::Row;
  std::vector<Row> rows = settings_more::Rows();
  settings_more::row_count = rows.size();
  settings_more::tapped_row = settings_more::kNoRow;
  screen_input::MapScope map({settings_more::MorePress, nullptr});
  settings_more::DrawPage(rows);
  const texts::PackRecord* shown = Language.Pack;
  size_t row = 0;
  uint8_t key = 0;
  while (key != KeyEsc) {
    if (key == KeyEnter && settings_more::tapped_row >= 0) {
      settings_more::DrawValue(rows, row, LightCyan);
      row = static_cast<size_t>(settings_more::tapped_row);
    }
    settings_more::tapped_row = settings_more::kNoRow;
    switch (key) {
      case KeyEnter:
        if (rows[row].open) {
          rows[row].open();
          settings_more::DrawPage(rows);
        } else if (rows[row].held) {
          if (keyboard::HeldFor(KeyEnter, settings_more::kHoldMs)) rows[row].held();
        } else {
          settings_more::Step(rows[row], 1);
        }
        break;
      case ScanLeft:
      case ScanRight:
        settings_more::Step(rows[row], key == settings::OnwardArrow() ? 1 : -1);
        break;
      case ScanUp:
        if (row > 0) --row;
        break;
      case ScanDown:
        if (row + 1 < rows.size()) ++row;
        break;
      default:
        break;
    }
    // A new language is a new page: its words, its direction, and its own
    // name in the language row, in its own glyphs.
    if (Language.Pack != shown) {
      shown = Language.Pack;
      rows = settings_more::Rows();
      settings_more::DrawPage(rows);
    }
    // Drawn at once, so a row the cursor passes by quickly keeps its value.
    settings_more::EraseValue(rows, row);
    settings_more::DrawValue(rows, row, LightCyan);
    while (!KeyWaiting()) {
      settings_more::DrawValue(rows, row, LightMagenta);
      WaitMs(30);
      settings_more::DrawValue(rows, row, LightCyan);
    }
    key = ReadKeyCode();
    // An extended key's scan code follows its 0.
    if (key == 0 && KeyWaiting()) key = ReadKeyCode();
  }
  SaveChoices();
}
