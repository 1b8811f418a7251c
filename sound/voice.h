// Voice clips through the sound card, and the card's detection.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

enum : char { VoiceCard = '2', VoiceOff = '3' };

struct VoiceState {
  char VoiceMode = VoiceOff;
  uint16_t CardBasePort = 0x220;  // shared with the kit
  uint8_t CardIrq = 7;            // shared with the kit
  bool CardReady = false;
  // Where the language in use keeps its spoken clips in the data folder:
  // empty for the default language's, at the top, or "lang/CODE/".
  std::string ClipFolder;
  // Written by the voice driver at interrupt time: non-zero while a clip plays.
  std::atomic<uint16_t> VoiceStatus{0};
};
extern VoiceState Voice;

// The folder of a parent's own clips: a clip of the same name there plays in
// place of the program's (unless it is broken, which stderr says once a run).
// Empty: the program's clips only.
void SetUserClipFolder(const std::string& dir);
// Whether the parent's folder holds a clip of this name that plays (a clip
// only a parent records, a child's name, is left out where there is none).
bool HasUserClip(const std::string& name);

void DetectSoundCard();
void PlayPraiseClip();
void PlayRetryClip();
void PlayCardClip(const std::string& name);
// A clip that says what a screen asks (a question, a menu row's name), played
// through the card as PlayCardClip plays praise; but a key waiting stops it
// and stays waiting, Space and Enter too (nothing pauses it or plays it on),
// and so does stop_asked returning true (a click or a tap; nullptr: keys
// only). The screen then acts on what stopped it as if no clip had played.
// True when it was stopped so.
bool PlaySpokenClip(const std::string& name, bool (*stop_asked)());

// The steps of PlayCardClip.
struct ClipFile {
  uint16_t handle = 0;
  bool failed = true;
};
ClipFile OpenClipFile(const std::string& name);
void CloseClipFile(uint16_t handle);
void ClipControlLoop();
void ReportVoiceError();
