// Spoken questions and menu names, for a child who cannot read them yet. They
// are said only where praise would be (the voice on the card, the card
// ready), and each can be turned off (Choices.SpokenQuestions, SpokenMenu).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The clip of the question on the screen (Question.QuestionText), said once
// as the child's choosing begins. A key, click, tap or pad button during it
// stops it and still counts: the key stays waiting, the screen's map (set
// before) has made a press its key, and with the mouse on the press stays in
// MouseState's events (a press still held, until its release), for the
// choosing that follows.
void SpeakQuestion();
// The clip of a screen that writes no question line (activity 9).
void SpeakQuestionClip(const std::string& clip);
// On the menu, with the mouse on: until a key is waiting, a row of an
// activity pointed at for kPointMs says that activity's name, once each time
// the pointer comes to it. Returns at once when nothing is to be said.
void SpeakPointedMenuRows();
// On the menu, scanning: the name of the activity whose row (its key, '1'..
// '9') the frame has reached, as pointing says it but with the mouse on or
// off. The switch pressed during it stops it and stays waiting, to choose.
// Every clip here stops and hands on its press as SpeakQuestion's does.
void SpeakScannedMenuRow(char key);

// The who-is-playing screen: its question, then the name of each child (a
// picture number) that a parent recorded as child-<picture>.voc in the
// voices folder, until a key or a press stops one; it then stays waiting.
void SpeakWhoIsPlaying(const std::vector<int>& children);
// One child's name, where a parent recorded it (the scanning frame reached it).
void SpeakChildName(int picture);

namespace spoken {
inline constexpr uint32_t kPointMs = 500;
// The clip of a question text, empty for a text without one.
std::string QuestionClip(std::string_view question_text);
}  // namespace spoken
