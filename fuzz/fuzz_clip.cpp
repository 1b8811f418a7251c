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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> voc;
  std::string error;
  if (!clip::ConvertRecording(data, size, voc, error)) return 0;
  VocMemory memory{voc.data(), voc.size()};
  VocReader reader;
  uint16_t dos_error = 0;
  if (VocStart(reader, VocMemorySource(memory), dos_error) != 0) std::abort();
  uint8_t buffer[4096];
  for (;;) {
    const VocPiece piece = VocNext(reader, buffer, sizeof buffer);
    if (piece.kind == VocPieceKind::kError) std::abort();
    if (piece.kind == VocPieceKind::kEnd) break;
  }
  return 0;
}
