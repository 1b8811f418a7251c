// The qez.conf reader and rewriter on arbitrary text. Whatever the text, a
// value set must read back as set, and a rewrite must keep every other line
// as it stood: a line the program does not understand is never lost.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/conf.h"
#include "host/options.h"
#include "shell/choices.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the key to change, the second how long its value
  // is; the rest of the input is the file.
  const auto keys = choices::Keys();
  const choices::Key& key = keys[data[0] % keys.size()];
  const size_t value_size = size > 1 ? data[1] % 24 : 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + (size > 1 ? 2 : 1),
                              size - (size > 1 ? 2 : 1));
  const std::string_view value = rest.substr(0, value_size);
  const conf::File before = conf::Parse(rest);

  // Reading every key must come back with values the program can take.
  ChoicesRecord c;
  for (const choices::Key& k : keys) {
    std::string text;
    if (conf::Get(before, k.name, text)) k.from_text(text, c);
  }
  Check(c.ScanMs == 0 || (c.ScanMs >= options::kMinScanMs && c.ScanMs <= options::kMaxScanMs));

  conf::File after = before;
  if (!conf::Set(after, key.name, value)) {
    Check(after.lines == before.lines);
    return 0;
  }
  // Through the file's text and back, as a rewrite and the next read do.
  const conf::File again = conf::Parse(conf::Text(after));
  std::string read_back;
  Check(conf::Get(again, key.name, read_back) && read_back == value);
  Check(again.lines.size() == after.lines.size() && after.lines.size() - before.lines.size() <= 1);
  size_t changed = 0;
  for (size_t i = 0; i < before.lines.size(); ++i)
    if (again.lines[i] != before.lines[i]) ++changed;
  Check(changed <= 1);
  return 0;
}
