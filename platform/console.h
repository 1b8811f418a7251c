// Console lines: plain text written to standard output, each also traced as
// `console TEXT`. Main flow only.
#pragma once

#include <cstdint>
#include <string_view>

void ConsoleWrite(std::string_view text);
void ConsoleWriteInt(int32_t value);
void ConsoleEndLine();
