// Voice clips through the sound card, and the card's detection.
#pragma once

#include <cstdint>
#include <string>

enum : char { VoiceCard = '2', VoiceOff = '3' };

struct VoiceState {
  char VoiceMode = VoiceOff;
  uint16_t CardBasePort = 0x220;
  uint8_t CardIrq = 7;
  bool CardReady = false;
  volatile uint16_t VoiceStatus = 0;  // written by the voice driver at interrupt time
};
extern VoiceState Voice;

void DetectSoundCard();
void PlayPraiseClip();
void PlayRetryClip();
void PlayCardClip(const std::string& name);
// The kit's voice driver gives back its vectors and memory (shutdown).
void VoiceTerminate();
