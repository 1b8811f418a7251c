// The headless harness: a script of input against a virtual clock, screenshots
// and no waiting for real time. The contract the tests rely on (commands, key
// names, trace events, screenshots, exit codes) is docs/design.md, section 5.
#pragma once

#include <string>

struct Options;

namespace headless {
// Reads and checks the script. On a script error prints it with its line
// number on stderr and returns false (the program then ends with code 2); so
// too for a script larger than 16 MiB, which is not read past that.
bool Start(const Options& options);

// Parses a script without running it: false with the line and the reason of
// the first error.
bool CheckScript(const std::string& text, int& line_number, std::string& error);
}  // namespace headless
