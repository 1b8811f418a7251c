// How hard the questions of activities 1 to 8 are. Level 2 is the questions
// as they have always been; 1 is easier and 3 harder, each changing only the
// numbers a question is made from (docs/design.md has the table). Activity 9
// has one level, 2.
//
// A parent fixes the level for every activity, or lets it follow each child
// in each activity (`level = auto` in qez.conf): from 2, one up after five
// right answers in a row at that level, one down after three wrong of the
// last five there. The answers kept so far count again at start, so the
// level lasts from one run to the next.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>

inline constexpr int16_t LevelEasy = 1, LevelMiddle = 2, LevelHard = 3;
// LevelsRecord::Fixed for a level that follows the child.
inline constexpr int16_t LevelAuto = 0;

// One judged answer as the record keeps it, oldest first when rebuilding.
struct PastAnswer {
  int16_t child = 0;  // the child's picture number, 0 with no children set
  char activity = 0;  // the menu key
  int16_t level = LevelMiddle;
  bool right = false;
  int64_t at_s = 0;
};

// Where one child stands in one activity: the level and the answers given at
// it since it was reached (newest in bit 0; Count of them, at most 5).
struct LevelTrack {
  int16_t Level = LevelMiddle;
  uint8_t Recent = 0;  // 1 = right
  uint8_t Count = 0;
};

struct LevelsRecord {
  int16_t Fixed = LevelMiddle;  // LevelAuto, or the level of every activity
  std::map<std::pair<int16_t, char>, LevelTrack> Tracks;  // (child, menu key)
};
extern LevelsRecord Levels;

namespace levels {
inline constexpr int kRightToRise = 5;  // in a row
inline constexpr int kWrongToFall = 3;  // among the last kWindow
inline constexpr int kWindow = 5;
}  // namespace levels

// Starts afresh with every activity at 2 (or at fixed), then counts each past
// answer as NoteAnswer would.
void StartLevels(int16_t fixed, std::span<const PastAnswer> past);
// The level of child's next question in activity.
int16_t LevelFor(int16_t child, char activity);
// Counts an answer given at level. With a level that follows the child, an
// answer at the level the child stands at may move it; an answer at any other
// level (a record kept while a parent fixed one) changes nothing. True when
// the level moved, which the next question shows.
bool NoteAnswer(int16_t child, char activity, int16_t level, bool right);

// Question.Level := LevelFor the playing child in the activity of MenuKey;
// each question takes it before it draws a random number of its own.
void ChooseQuestionLevel();
// NoteAnswer for the question just judged (the playing child, MenuKey and
// Question.Level); a move is traced as "level ACTIVITY LEVEL".
void NoteLevelAnswer(bool right);
