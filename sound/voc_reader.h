// The voice driver's reader of Creative Voice Files: checks the header, then
// walks the blocks (sound data, continuation, silence, marker, text, repeat
// start and end, extended, new sound data) and hands out the sound a piece at
// a time, reading the file only as far as it needs.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the reader's bytes come from (the open file, or memory in tests).
struct VocSource {
  void* context = nullptr;
  // Reads up to count bytes; false on an error, with the DOS error in error.
  bool (*read)(void* context, uint8_t* buffer, uint32_t count, uint32_t& got,
               uint16_t& error) = nullptr;
  // Moves to an absolute offset; false on an error.
  bool (*seek)(void* context, uint32_t offset, uint16_t& error) = nullptr;
};

// Bytes in memory read as a file (a clip checked whole before it plays).
struct VocMemory {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};
// A source over memory, which must outlive the reader.
VocSource VocMemorySource(VocMemory& memory);

enum class VocPieceKind : uint8_t { kSamples, kSilence, kEnd, kError };

struct VocPiece {
  VocPieceKind kind = VocPieceKind::kEnd;
  uint8_t time_constant = 0;  // rate = 1000000 / (256 - time_constant)
  uint32_t length = 0;        // samples (silence: samples of silence)
  // Set for sound inside a repeat loop: loop tells one loop from another (they
  // count from 1), pass the passes of a loop (from 1).
  bool in_loop = false;
  uint32_t loop = 0;
  uint32_t pass = 0;
  // kError: the driver error code and the DOS error that came with it.
  uint16_t error = 0;
  uint16_t dos_error = 0;
};

struct VocReader {
  VocSource source;
  uint32_t offset = 0;        // of the next byte in the file
  uint32_t block_left = 0;    // sample bytes left in the current sound block
  uint32_t silence_left = 0;  // samples left in the current silence block
  uint8_t time_constant = 0xA5;
  // An extended block gives the rate and packing of the sound block after it.
  bool extended = false;
  uint8_t extended_time_constant = 0;
  uint8_t extended_pack = 0;
  bool extended_stereo = false;
  // The repeat loop being played.
  bool in_loop = false;
  uint32_t loop_start = 0;        // offset of the block after the repeat start
  uint16_t loop_passes_left = 0;  // 0xFFFF: endless
  uint32_t loop = 0;              // counts the loops entered
  uint32_t pass = 0;              // the pass of the loop being read
  bool loop_gave_sound = false;   // this pass produced something
  bool break_at_end = false;      // VocBreakLoop(0)
  bool break_now = false;         // VocBreakLoop(1)
  uint16_t marker = 0;            // the last marker passed
  bool ended = false;
};

// Reads and checks the 26-byte header and moves to the first block.
// 0, or the driver error code (bad header: 2; a read or seek error: 3 or 4,
// with the DOS error in dos_error).
uint16_t VocStart(VocReader& reader, const VocSource& source, uint16_t& dos_error);

// The next piece of sound, with up to capacity (at least 1) samples put in
// buffer.
// Silence comes as one piece of up to 65536 samples. After kEnd or kError
// every call gives kEnd.
VocPiece VocNext(VocReader& reader, uint8_t* buffer, uint32_t capacity);

// 1: leave the repeat loop now (skipping to the block after its end);
// 0: leave it when the current pass has been read.
void VocBreakLoop(VocReader& reader, uint16_t mode);
