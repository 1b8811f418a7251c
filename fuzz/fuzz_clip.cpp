// The clip tool's converter on arbitrary bytes, read through libsndfile from
// memory: it must refuse or convert, never crash, read out of bounds or take
// memory without limit; whatever it makes must be a clip the voice driver
// reads to its end without an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/voc_reader.h"
#include "tools/clip/clip_convert.h"

namespace {
struct Memory {
  const std::vector<uint8_t>* bytes;
  uint32_t pos;
};

bool Read(void* context, uint8_t* buffer, uint32_t count, uint32_t& got, uint16_t&) {
  auto* m = static_cast<Memory*>(context);
  const size_t size = m->bytes->size();
  got = 0;
  while (got < count && m->pos < size) buffer[got++] = (*m->bytes)[m->pos++];
  return true;
}

bool Seek(void* context, uint32_t offset, uint16_t&) {
  static_cast<Memory*>(context)->pos = offset;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> voc;
  std::string error;
  if (!clip::ConvertRecording(data, size, voc, error)) return 0;
  Memory memory{&voc, 0};
  VocReader reader;
  uint16_t dos_error = 0;
  if (VocStart(reader, {&memory, Read, Seek}, dos_error) != 0) std::abort();
  uint8_t buffer[4096];
  for (;;) {
    const VocPiece piece = VocNext(reader, buffer, sizeof buffer);
    if (piece.kind == VocPieceKind::kError) std::abort();
    if (piece.kind == VocPieceKind::kEnd) break;
  }
  return 0;
}
