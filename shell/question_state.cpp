/*
 * Defines the shared question and the setter that bounds its text.
 */
#include "shell/question_state.h"

QuestionState Question;

void SetQuestionText(const std::string& text) {
  Question.QuestionText = text.substr(0, 34);
}
