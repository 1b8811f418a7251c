// Stand-ins until the sound subsystem is built: no card, no tune.
#include "sound/tune_player.h"
#include "sound/voice.h"

VoiceState Voice;

void DetectSoundCard() {}
void PlayPraiseClip() {}
void PlayRetryClip() {}
void PlayCardClip(const std::string&) {}
void VoiceTerminate() {}
void PlayTitleTune() {}
