/*
 * Gathers text and numbers in one shared buffer until ConsoleEndLine writes the whole line to
 * standard output, flushes it, traces it and empties the buffer.
 */
#include "platform/console.h"

#include <cstdio>
#include <string>

#include "host/trace.h"

namespace {
std::string pending_line;
}

void ConsoleWrite(std::string_view text) {
  pending_line.append(text);
}

void ConsoleWriteInt(int32_t value) {
  pending_line += std::to_string(value);
}

void ConsoleEndLine() {
  std::fwrite(pending_line.data(), 1, pending_line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  trace::Event("console %s", pending_line.c_str());
  pending_line.clear();
}
