// The state of one question, shared by the screen helpers, the activities and
// the answer selection.
#pragma once

#include <cstdint>
#include <string>

struct QuestionState {
  std::string QuestionText;  // at most 34 characters: use SetQuestionText
  int16_t RightAnswer = 1;   // answer places 1..4
  int16_t ChosenAnswer = 1;
  char NextKey = '1';            // ESC (27) ends an activity
  int16_t AnswerValues[5] = {};  // [1..4]
  int16_t Level = 2;             // the level the question is made at (1..3)
};
extern QuestionState Question;

// QuestionText := text, cut to its first 34 characters.
void SetQuestionText(const std::string& text);
