// SoundCardKit: the card's developer kit as the program uses it, our own
// small layer over the card's published port protocol. It reaches the card
// only through machine::PortIn/PortOut, its interrupt line and the interrupt
// vectors, at the base port in Voice.CardBasePort and the line in
// Voice.CardIrq.
//
// Main flow only, except the FM note functions, which the tune player calls
// at interrupt time; every FM call made while another is in progress does
// nothing and gives kFmBusy.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/machine.h"

// ---- Probing.

// Bits of the CardCheck result.
inline constexpr uint16_t kCardCms = 1;  // never reported: the card has no C/MS chips
inline constexpr uint16_t kCardFm = 2;
inline constexpr uint16_t kCardDsp = 4;

// Probes the FM chip and the DSP at Voice.CardBasePort. When a DSP answered,
// timer channel 0 is left at divisor 65535 (the kit times the DSP with it).
uint16_t CardCheck();
// Makes the DSP raise its interrupt and gives the line seen (2, 3, 5 or 7,
// also stored in Voice.CardIrq), or 0. The mask and vectors it touched are
// put back.
uint8_t ScanCardIrq();
// CardCheck at 220h, 230h, 240h, 250h, 260h, then 210h, stopping at the first
// non-zero result; Voice.CardBasePort stays at the port last tried. Gives the
// last result.
uint16_t ScanCardPort();
// Resets the DSP at Voice.CardBasePort: 0 done, 1 no answer.
uint16_t DspReset();

// ---- The voice driver.

// Driver error codes (VoiceError).
inline constexpr uint16_t kVoiceBusy = 1;        // output already running
inline constexpr uint16_t kVoiceNotVocFile = 2;  // not a Creative Voice File header
inline constexpr uint16_t kVoiceReadError = 3;   // a DOS read failed (see VoiceDosError)
inline constexpr uint16_t kVoiceSeekError = 4;   // a DOS seek failed (see VoiceDosError)
inline constexpr uint16_t kVoiceNotReady = 5;    // VoiceInit has not succeeded
inline constexpr uint16_t kVoiceBadData = 6;     // a block the card cannot play

// Takes the DSP at Voice.CardBasePort and the line Voice.CardIrq, `buffers`
// buffers of 4 KB (1 to 4) of memory of its own, and the interrupt vectors
// 08h, 10h, 13h, 23h and 28h until VoiceTerminate. The driver writes *status
// from interrupt time: non-zero while output runs, 0 when it has ended or was
// stopped. 0 = ready; 1 no DSP; 2 bad buffer count; 3 already initialised.
uint16_t VoiceInit(uint16_t buffers, std::atomic<uint16_t>* status);
// Gives the vectors and the memory back (stops output first).
void VoiceTerminate();
// The card's speaker output: 1 on, 0 off.
void CardSpeaker(uint16_t on);
// Starts playing the Creative Voice File open on handle, reading it while it
// plays. 0 = started; otherwise the error code (also in VoiceError).
uint16_t VoiceOutputFile(uint16_t handle);
// The driver's share of the main flow: reads ahead in the file into the
// buffers that have been played. Call it while waiting for output to end.
void VoiceFeed();
void VoiceStop();
void VoicePause();
void VoiceContinue();
// 1: leave the file's repeat loop at once; 0: at the end of the current pass.
void VoiceBreakLoop(uint16_t mode);
uint16_t VoiceError();
uint16_t VoiceDosError();

// ---- FM music.

inline constexpr uint16_t kFmBusy = 0xFFFF;

// Sets up the chip at Voice.CardBasePort + 8: all voices silent, nine melodic
// voices with the kit's own instrument; timer channel 0 at the standard
// divisor 65536.
uint16_t FmInit();
// Later program changes take their records (16-byte SBI instrument records)
// from the table at `table`, `count` records long; an index beyond it is
// ignored.
uint16_t FmSetInstruments(machine::FarPointer table, uint16_t count);
uint16_t FmAllKeysOff();
// Keys off, nine melodic voices, the kit's own instruments again.
uint16_t FmReset();
// MIDI note on and off: channel 0..8 is the FM voice; key as in MIDI (60 middle
// C, 69 440 Hz; 0..127); velocity 1..127 (0 in a note on is a note off). A note
// off for a key that is not sounding on the channel does nothing.
uint16_t FmNoteOn(uint8_t channel, uint8_t key, uint8_t velocity);
uint16_t FmNoteOff(uint8_t channel, uint8_t key, uint8_t velocity);
// Loads record `index` of the instrument table into the channel's voice.
uint16_t FmProgramChange(uint8_t channel, uint8_t index);
