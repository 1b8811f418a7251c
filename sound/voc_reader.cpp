/*
 * Turns a Creative Voice File, read through the callbacks of a VocSource, into a run of sample and
 * silence pieces. VocStart resets the reader, checks the header and leaves the source at the first
 * block, which VocNext relies on. Each VocNext call first honours a pending break, then serves
 * what is left of the current sound or silence, and only then reads further blocks, which mostly
 * just change the reader's state. That state lives wholly in VocReader, so a block can be spread
 * over many calls. Repeats are played by seeking back to the start of the loop.
 */
#include "sound/voc_reader.h"

#include <algorithm>
#include <cstring>

#include "sound/kit.h"

namespace {

constexpr char kSignature[] = "Creative Voice File\x1A";
constexpr uint32_t kHeaderSize = 26;
constexpr uint32_t kMaxSilence = 65536;

enum BlockType : uint8_t {
  kTerminator = 0,
  kSoundData = 1,
  kContinuation = 2,
  kSilence = 3,
  kMarker = 4,
  kText = 5,
  kRepeatStart = 6,
  kRepeatEnd = 7,
  kExtended = 8,
  kNewSoundData = 9,
};

VocPiece Error(VocReader& r, uint16_t error, uint16_t dos_error) {
  r.ended = true;
  VocPiece p;
  p.kind = VocPieceKind::kError;
  p.error = error;
  p.dos_error = dos_error;
  return p;
}

VocPiece End(VocReader& r) {
  r.ended = true;
  return VocPiece{};
}

// Reads exactly count bytes. 1 = read, 0 = the file ended first, -1 = error.
int ReadExact(VocReader& r, uint8_t* buffer, uint32_t count, uint16_t& dos_error) {
  // A source may deliver fewer bytes than asked, so reading goes on until count is reached. The
  // offset moves only after a full read; after a short one it lags behind the source, and every
  // caller then ends or fails.
  uint32_t have = 0;
  while (have < count) {
    uint32_t got = 0;
    if (!r.source.read(r.source.context, buffer + have, count - have, got, dos_error)) return -1;
    if (got == 0) return 0;
    have += got;
  }
  r.offset += count;
  return 1;
}

bool SeekTo(VocReader& r, uint32_t offset, uint16_t& dos_error) {
  if (!r.source.seek(r.source.context, offset, dos_error)) return false;
  r.offset = offset;
  return true;
}

uint32_t Little(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

enum class BlockHead { kBlock, kEnd, kError };

// A block's type and length; the end of the file, or the terminator, ends the
// sound (the terminator is optional).
BlockHead ReadBlockHead(VocReader& r, uint8_t head[4], uint32_t& length, uint16_t& dos_error) {
  // The type byte is read alone because a terminator may be the file's last byte, with no length
  // after it. A file cut inside the length also counts as a normal end.
  int got = ReadExact(r, head, 1, dos_error);
  if (got < 0) return BlockHead::kError;
  if (got == 0 || head[0] == kTerminator) return BlockHead::kEnd;
  got = ReadExact(r, head + 1, 3, dos_error);
  if (got < 0) return BlockHead::kError;
  if (got == 0) return BlockHead::kEnd;
  length = Little(head + 1, 3);
  return BlockHead::kBlock;
}

// Rounds to the nearest divisor: 22050 gives (1000000 + 11025) / 22050 = 45, so 256 - 45 = 211.
// The clamp keeps the result within 0..255 for very low or high rates. A rate of 0 must be refused
// by the caller, since it divides here.
uint8_t TimeConstantOfRate(uint32_t rate) {
  uint32_t divisor = (1000000 + rate / 2) / rate;
  return static_cast<uint8_t>(256 - std::clamp<uint32_t>(divisor, 1, 256));
}

VocPiece Piece(const VocReader& r, VocPieceKind kind, uint32_t length) {
  VocPiece p;
  p.kind = kind;
  p.time_constant = r.time_constant;
  p.length = length;
  p.in_loop = r.in_loop;
  p.loop = r.loop;
  p.pass = r.in_loop ? r.pass : 0;
  return p;
}

// The repeat end was reached: go round again or leave the loop. A pass that
// gave no sound at all would go round for ever without playing; it ends the
// loop.
bool EndOfPass(VocReader& r, uint16_t& dos_error) {
  // A repeat end without an open loop is passed over.
  if (!r.in_loop) return true;
  // The order of the tests matters: the count drops only when nothing else ends the loop, and the
  // endless mark is never decremented. A stored count of 2 gives 3 passes left, which fall to 2, 1
  // and 0, so the third end leaves the loop.
  bool last = r.break_at_end || !r.loop_gave_sound ||
              (r.loop_passes_left != 0xFFFF && --r.loop_passes_left == 0);
  if (last) {
    r.in_loop = false;
    r.break_at_end = false;
    return true;
  }
  r.loop_gave_sound = false;
  ++r.pass;
  return SeekTo(r, r.loop_start, dos_error);
}

bool ReadMemory(void* context, uint8_t* buffer, uint32_t count, uint32_t& got, uint16_t&) {
  auto* m = static_cast<VocMemory*>(context);
  // A position beyond the data leaves 0 bytes, which the reader takes as the end of the file.
  // SeekMemory can therefore accept any offset unchecked.
  const size_t left = m->pos < m->size ? m->size - m->pos : 0;
  got = static_cast<uint32_t>(std::min<size_t>(count, left));
  if (got) std::memcpy(buffer, m->data + m->pos, got);
  m->pos += got;
  return true;
}

bool SeekMemory(void* context, uint32_t offset, uint16_t&) {
  static_cast<VocMemory*>(context)->pos = offset;
  return true;
}

}  // namespace

VocSource VocMemorySource(VocMemory& memory) {
  return {&memory, ReadMemory, SeekMemory};
}

uint16_t VocStart(VocReader& reader, const VocSource& source, uint16_t& dos_error) {
  reader = VocReader{};
  reader.source = source;
  dos_error = 0;
  uint8_t header[kHeaderSize];
  int got = ReadExact(reader, header, kHeaderSize, dos_error);
  if (got < 0) return kVoiceReadError;
  // The 20 bytes compared are the text and its 0x1A, without the string's closing zero.
  if (got == 0 || std::memcmp(header, kSignature, 20) != 0) return kVoiceNotVocFile;
  uint32_t data_offset = Little(header + 20, 2);
  uint32_t version = Little(header + 22, 2);
  uint32_t check = Little(header + 24, 2);
  // The check word must be the complement of the version plus 0x1234, in 16 bits: version 0x010A
  // needs 0x1129. A data offset below 26 would point back into the header.
  if (check != ((~version + 0x1234) & 0xFFFF) || data_offset < kHeaderSize) return kVoiceNotVocFile;
  if (data_offset != reader.offset && !SeekTo(reader, data_offset, dos_error))
    return kVoiceSeekError;
  return 0;
}

void VocBreakLoop(VocReader& reader, uint16_t mode) {
  // Only a flag is set here; the reader acts on it later, inside VocNext, so samples already
  // handed out are unaffected.
  if (!reader.in_loop) return;
  if (mode == 1)
    reader.break_now = true;
  else
    reader.break_at_end = true;
}

VocPiece VocNext(VocReader& r, uint8_t* buffer, uint32_t capacity) {
  if (r.ended) return VocPiece{};
  uint16_t dos_error = 0;
  for (;;) {
    if (r.break_now) {
      r.break_now = false;
      if (r.in_loop) {
        // Skip the rest of the pass: everything up to the repeat end.
        if (r.block_left && !SeekTo(r, r.offset + r.block_left, dos_error))
          return Error(r, kVoiceSeekError, dos_error);
        r.block_left = 0;
        r.silence_left = 0;
        r.in_loop = false;
        // Blocks are stepped over without being interpreted, so markers and rates in the skipped
        // part take no effect. The seek comes before the type test, so reading resumes just after
        // the repeat end.
        for (;;) {
          uint8_t head[4];
          uint32_t length = 0;
          BlockHead h = ReadBlockHead(r, head, length, dos_error);
          if (h == BlockHead::kError) return Error(r, kVoiceReadError, dos_error);
          if (h == BlockHead::kEnd) return End(r);
          if (!SeekTo(r, r.offset + length, dos_error)) return Error(r, kVoiceSeekError, dos_error);
          if (head[0] == kRepeatEnd) break;
        }
      }
    }
    if (r.block_left > 0) {
      // A block of 5000 samples with a capacity of 2048 comes out as 2048, 2048 and 904. A
      // capacity of 0 would read nothing and be taken for the end of the file.
      uint32_t want = std::min(capacity, r.block_left);
      uint32_t have = 0;
      while (have < want) {
        uint32_t got = 0;
        if (!r.source.read(r.source.context, buffer + have, want - have, got, dos_error))
          return Error(r, kVoiceReadError, dos_error);
        if (got == 0) break;
        have += got;
      }
      r.offset += have;
      // A file cut short inside a block plays what it has, then ends.
      r.block_left = have < want ? 0 : r.block_left - have;
      if (have < want) r.ended = true;
      if (have == 0) return End(r);
      r.loop_gave_sound = true;
      return Piece(r, VocPieceKind::kSamples, have);
    }
    if (r.silence_left > 0) {
      // Silence is returned whole, whatever the capacity, and the buffer is left untouched.
      uint32_t length = r.silence_left;
      r.silence_left = 0;
      r.loop_gave_sound = true;
      return Piece(r, VocPieceKind::kSilence, length);
    }

    uint8_t head[4];
    uint32_t length = 0;
    BlockHead h = ReadBlockHead(r, head, length, dos_error);
    if (h == BlockHead::kError) return Error(r, kVoiceReadError, dos_error);
    if (h == BlockHead::kEnd) return End(r);
    uint32_t block_end = r.offset + length;
    uint8_t info[12] = {};
    // The result -2 marks a block shorter than its fixed fields, apart from the three results of
    // ReadExact.
    auto read_info = [&](uint32_t size) -> int {
      if (length < size) return -2;
      return ReadExact(r, info, size, dos_error);
    };
    int info_got = 1;
    switch (head[0]) {
      case kSoundData:
        info_got = read_info(2);
        if (info_got == 1) {
          uint8_t pack = info[1];
          r.time_constant = info[0];
          // The extended values replace the block's own rate and packing once; clearing the flag
          // keeps them from reaching a later sound block.
          if (r.extended) {
            r.time_constant = r.extended_time_constant;
            pack = r.extended_pack;
            r.extended = false;
            if (r.extended_stereo) return Error(r, kVoiceBadData, 0);
          }
          if (pack != 0) return Error(r, kVoiceBadData, 0);  // packed samples
          r.block_left = length - 2;
        }
        break;
      case kContinuation:
        // A continuation has no rate field, so the current time constant stays in force.
        r.block_left = length;
        break;
      case kSilence:
        info_got = read_info(3);
        if (info_got == 1) {
          // The stored length is one less than the real one: 0 means 1 sample and 65535 means
          // 65536.
          r.silence_left = std::min(Little(info, 2) + 1, kMaxSilence);
          r.time_constant = info[2];
        }
        break;
      case kMarker:
        info_got = read_info(2);
        if (info_got == 1) r.marker = static_cast<uint16_t>(Little(info, 2));
        break;
      case kRepeatStart:
        info_got = read_info(2);
        if (info_got == 1) {
          // A finite count is capped at 0xFFFE, because 0xFFFE + 1 would otherwise become the
          // endless mark 0xFFFF.
          uint32_t count = Little(info, 2);
          r.in_loop = true;
          r.loop_start = block_end;
          // The count is of repeats: the sound is played count + 1 times.
          r.loop_passes_left = count == 0xFFFF
                                   ? 0xFFFF
                                   : static_cast<uint16_t>(std::min<uint32_t>(count + 1, 0xFFFE));
          ++r.loop;
          r.pass = 1;
          r.loop_gave_sound = false;
          r.break_at_end = false;
        }
        break;
      case kExtended:
        info_got = read_info(4);
        if (info_got == 1) {
          r.extended = true;
          // Only the high byte is kept, to match the 8-bit time constant: 0xD300 becomes 0xD3.
          r.extended_time_constant = static_cast<uint8_t>(Little(info, 2) >> 8);
          r.extended_pack = info[2];
          r.extended_stereo = info[3] != 0;
        }
        break;
      case kNewSoundData:
        info_got = read_info(12);
        if (info_got == 1) {
          uint32_t rate = Little(info, 4);
          uint32_t codec = Little(info + 6, 2);
          // Only 8-bit, one-channel samples with codec 0 are accepted, and a zero rate is stopped
          // before TimeConstantOfRate divides by it.
          if (rate == 0 || info[4] != 8 || info[5] != 1 || codec != 0)
            return Error(r, kVoiceBadData, 0);
          r.time_constant = TimeConstantOfRate(rate);
          r.block_left = length - 12;
        }
        break;
      default:  // text, and kinds this driver does not know: skipped
        break;
    }
    if (info_got == -2) return Error(r, kVoiceBadData, 0);  // a block too short for its kind
    if (info_got < 0) return Error(r, kVoiceReadError, dos_error);
    if (info_got == 0) return End(r);
    // Sound blocks stay at their first sample for the next turn of the loop; the others move to
    // their end, past text or surplus bytes.
    bool sound = head[0] == kSoundData || head[0] == kContinuation || head[0] == kNewSoundData;
    if (!sound && r.offset != block_end && !SeekTo(r, block_end, dos_error))
      return Error(r, kVoiceSeekError, dos_error);
    // This must follow the seek above, which would otherwise undo the jump back to the loop's
    // start.
    if (head[0] == kRepeatEnd && !EndOfPass(r, dos_error))
      return Error(r, kVoiceSeekError, dos_error);
  }
}
