// Stand-in until the answering is written: judged at once, back to the menu.
#include "activities/answer.h"

#include "platform/keyboard.h"
#include "platform/timing.h"
#include "shell/question_state.h"
#include "shell/shell_state.h"

void ToneIfEnabled(uint32_t frequency) {
  if (SoundOn()) ToneOn(frequency);
}
void HappyFace() {}
void SadFace() {}
void RewardAnimation() {}
void AskAnswer() {
  Question.ChosenAnswer = 1;
  Question.NextKey = static_cast<char>(ReadKeyCode());
}
