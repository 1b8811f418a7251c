// The voice driver's reader of Creative Voice Files on arbitrary bytes: it
// must hand out pieces that fit its buffer and come to an end, never crash,
// read beyond its buffer or loop for ever. The first byte chooses the
// buffer's size and when a loop is left, and how.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/voc_reader.h"

namespace {
struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

bool Read(void* context, uint8_t* buffer, uint32_t count, uint32_t& got, uint16_t&) {
  auto* m = static_cast<Memory*>(context);
  size_t left = m->pos < m->size ? m->size - m->pos : 0;
  got = static_cast<uint32_t>(std::min<size_t>(count, left));
  std::copy_n(m->data + m->pos, got, buffer);
  m->pos += got;
  return true;
}

bool Seek(void* context, uint32_t offset, uint16_t&) {
  static_cast<Memory*>(context)->pos = offset;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t control = data[0];
  Memory m{data + 1, size - 1, 0};
  VocSource source{&m, Read, Seek};
  VocReader reader;
  uint16_t dos = 0;
  if (VocStart(reader, source, dos) != 0) return 0;
  uint32_t capacity = 1u + (control & 0x0F) * 300;
  std::vector<uint8_t> buffer(capacity);
  uint16_t mode = (control >> 4) & 1;
  uint32_t passes = 1 + (control >> 5);
  // Every loop is left after a few passes, as a listener would leave an
  // endless one; then the file must come to an end.
  for (int n = 0; n < 1000000; ++n) {
    VocPiece p = VocNext(reader, buffer.data(), capacity);
    if (p.kind == VocPieceKind::kEnd || p.kind == VocPieceKind::kError) return 0;
    if (p.kind == VocPieceKind::kSamples && (p.length == 0 || p.length > capacity))
      __builtin_trap();
    if (p.kind == VocPieceKind::kSilence && (p.length == 0 || p.length > 65536)) __builtin_trap();
    if (p.in_loop && p.pass > passes) VocBreakLoop(reader, mode);
  }
  __builtin_trap();  // did not come to an end
}
