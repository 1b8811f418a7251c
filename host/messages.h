// The program's messages on stderr, and the escaping of what they quote.
// Callable from any thread (each message is one write of one line).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace messages {
// text with every control byte (C0, DEL, a C1 control, a byte of no UTF-8
// character) shown as \xHH, so that a message quoting a file name, an argument
// or a script line cannot drive the terminal it is read on. Letters of any
// script stay as they are.
std::string Printable(std::string_view text);
// Writes one line on stderr: "qez: ", the message (Printable), a newline.
void Complain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ComplainV(const char* format, std::va_list args);
}  // namespace messages
