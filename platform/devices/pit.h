// The timer chip: channel 0 (the tick that drives vector 1Ch) and channel 2
// with the speaker gate of port 61h. Ports 40h..43h and 61h are routed here by
// the machine model.
//
// Port writes from the main flow take effect in the audio output at the sample
// they were made (audio::Schedule); writes at interrupt time at once. Reads
// give the state as last written.
#pragma once

#include <cstdint>

namespace pit {

inline constexpr uint32_t kInputHz = 1193180;

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// The divisor channel 0 was last programmed with (1..65536).
uint32_t Channel0Divisor();

// For the audio engine: frames until the next channel-0 tick (at least 1),
// and the passing of frames (calls vector 1Ch when a tick falls due).
uint32_t FramesUntilTick();
void AdvanceFrames(uint32_t frames);
// Adds the speaker's square wave for frames samples.
void RenderSpeaker(int32_t* mix, int frames);

void Reset();

}  // namespace pit
