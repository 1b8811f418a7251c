/*
 * Formats a message, escapes the whole of it and writes it to stderr as one line. Complain only
 * gathers its arguments for ComplainV, which runs Printable over the finished text, so line ends
 * inside a quoted name are escaped as well.
 */
#include "host/messages.h"

#include <algorithm>
#include <cstdio>

namespace {
// The bytes of the UTF-8 character text begins with; 0 when it does not
// begin with one.
size_t Utf8Length(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  // 0x80 to 0xC1 cannot begin a character: they are continuation bytes or would start an overlong
  // form.
  const size_t length = c < 0x80   ? 1
                        : c < 0xC2 ? 0
                        : c < 0xE0 ? 2
                        : c < 0xF0 ? 3
                        : c < 0xF5 ? 4
                                   : 0;
  if (length == 0 || length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

namespace messages {

std::string Printable(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text.substr(i));
    const auto c = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; the bytes C2 9B are shown as \xc2\x9b.
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || c1 || c < 0x20 || c == 0x7F) {
      for (size_t k = 0; k < std::max<size_t>(length, 1); ++k) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i + k]));
        shown += hex;
      }
      i += std::max<size_t>(length, 1);
    } else {
      shown.append(text.substr(i, length));
      i += length;
    }
  }
  return shown;
}

void ComplainV(const char* format, std::va_list args) {
  std::va_list again;
  // The measuring call uses up args, so the second call needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  std::fprintf(stderr, "qez: %s\n", Printable(text).c_str());
}

void Complain(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  ComplainV(format, args);
  va_end(args);
}

}  // namespace messages
