// The command line on arbitrary arguments (the input split at zero bytes):
// ParseOptions must accept or refuse with a reason, never crash, and what it
// accepts must lie within the ranges the rest of the program relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/options.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"qez"};
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  Options o;
  std::string error;
  if (!ParseOptions(static_cast<int>(args.size()), argv.data(), o, error)) {
    Check(!error.empty());
    return 0;
  }
  Check(o.scale >= 0 && o.scale <= 16);
  Check(o.card_port >= 0x210 && o.card_port <= 0x260 && (o.card_port & 0xF) == 0);
  Check(o.card_irq == 2 || o.card_irq == 3 || o.card_irq == 5 || o.card_irq == 7);
  Check(o.headless == !o.script.empty());
  Check(!o.has_switch || o.music_switch.rfind("--", 0) != 0);
  return 0;
}
