// The harness's script reader on arbitrary text: it must refuse or accept,
// never crash or loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/backend/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int line = 0;
  std::string error;
  headless::CheckScript(text, line, error);
  return 0;
}
