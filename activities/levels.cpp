/*
 * Keeps one sliding window of right and wrong answers per child and activity, and moves that
 * pair's level when the window shows a streak or too many misses. StartLevels rebuilds the windows
 * by replaying past answers through NoteAnswer, the same path live answers take.
 * ChooseQuestionLevel must run before NoteLevelAnswer, which judges the answer at the level left
 * in Question.Level.
 */
#include "activities/levels.h"

#include <bit>

#include "host/trace.h"
#include "shell/children.h"
#include "shell/question_state.h"
#include "shell/shell_state.h"

LevelsRecord Levels;

namespace {

constexpr uint8_t kWindowBits = (1u << levels::kWindow) - 1;

int WrongAmongRecent(const LevelTrack& track) {
  const uint8_t given = static_cast<uint8_t>((1u << track.Count) - 1);
  return track.Count - std::popcount(static_cast<uint8_t>(track.Recent & given));
}

// A move empties the count: the new level is judged on its own answers.
void MoveTo(LevelTrack& track, int16_t level) {
  track.Level = level;
  track.Recent = 0;
  track.Count = 0;
}

// Whether activity (a menu key) has levels at all: '1' to '8'.
bool HasLevels(char activity) {
  return activity >= '1' && activity <= '8';
}

// The child playing now: their picture number, 0 with no children set.
int16_t PlayingChild() {
  return static_cast<int16_t>(Children.Playing);
}

}  // namespace

void StartLevels(int16_t fixed, std::span<const PastAnswer> past) {
  Levels = LevelsRecord{};
  // Set before the replay: a fresh record holds a fixed level, under which NoteAnswer ignores
  // every answer.
  Levels.Fixed = fixed;
  for (const PastAnswer& answer : past)
    NoteAnswer(answer.child, answer.activity, answer.level, answer.right);
}

int16_t LevelFor(int16_t child, char activity) {
  if (!HasLevels(activity)) return LevelMiddle;
  if (Levels.Fixed != LevelAuto) return Levels.Fixed;
  // Looked up with find, so that asking adds no track; a missing one counts as level 2, as a new
  // track does.
  const auto at = Levels.Tracks.find({child, activity});
  return at == Levels.Tracks.end() ? LevelMiddle : at->second.Level;
}

bool NoteAnswer(int16_t child, char activity, int16_t level, bool right) {
  if (Levels.Fixed != LevelAuto || !HasLevels(activity)) return false;
  LevelTrack& track = Levels.Tracks[{child, activity}];
  if (level != track.Level) return false;
  track.Recent = static_cast<uint8_t>(((track.Recent << 1) | (right ? 1 : 0)) & kWindowBits);
  if (track.Count < levels::kWindow) ++track.Count;
  if (track.Count == levels::kRightToRise && track.Recent == kWindowBits &&
      track.Level < LevelHard) {
    MoveTo(track, static_cast<int16_t>(track.Level + 1));
    return true;
  }
  // The window need not be full: right, wrong, wrong, wrong gives Recent 1000 and Count 4, so 4 -
  // 1 = 3 wrong and the level falls.
  if (WrongAmongRecent(track) >= levels::kWrongToFall && track.Level > LevelEasy) {
    MoveTo(track, static_cast<int16_t>(track.Level - 1));
    return true;
  }
  return false;
}

void ChooseQuestionLevel() {
  Question.Level = LevelFor(PlayingChild(), Shell.MenuKey);
}

void NoteLevelAnswer(bool right) {
  const int16_t child = PlayingChild();
  if (NoteAnswer(child, Shell.MenuKey, Question.Level, right))
    trace::Event("level %c %d", Shell.MenuKey, LevelFor(child, Shell.MenuKey));
}
