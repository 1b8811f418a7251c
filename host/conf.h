// A file of lasting choices: `key = value` lines, with `#` comment lines and
// blank lines between them. It knows no key names: a reader asks for the keys
// it knows, and a rewrite keeps every other line as it stood, so choices of a
// newer or older program survive an edit by this one.
//
// Lines are split at the first `=`; blanks around the key and the value do
// not count, and a `#` inside a value is part of it (a folder may hold one).
// A line that is neither a comment nor holds a `=` is kept and ignored. When
// a key stands twice, the last one counts, and a change goes to that one.
//
// Main flow only. No call reports anything itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace conf {

// Files larger than this are not choices a person wrote: they are refused
// rather than read in part, so a rewrite cannot drop their end.
inline constexpr size_t kMaxBytes = 64 * 1024;

struct File {
  std::vector<std::string> lines;  // as read, without their line ends
};

// The lines of text (LF or CR LF ends; a last line without an end counts).
File Parse(std::string_view text);
// The lines with LF ends, as Write puts them in the file.
std::string Text(const File& file);

// Reads name into file. A missing file is an empty one and result 0; other
// failures (not a regular file, unreadable, larger than kMaxBytes) return
// the files:: result code and leave file empty.
int16_t Read(const std::string& name, File& file);
// Writes file to a new file that replaces name only once it is whole, as
// every replacing write does (host/outputs.h: a read-only or foreign file is
// left as it was).
int16_t Write(const std::string& name, const File& file);

// The value of the last line naming key; false when none does.
bool Get(const File& file, std::string_view key, std::string& value);
// Puts `key = value` in place of the last line naming key, or after the last
// line when none does. False, and file unchanged, when the key is empty or
// holds a blank, `=` or `#`, or either holds a line end or a zero byte: such
// a line would not read back as the same choice.
bool Set(File& file, std::string_view key, std::string_view value);

}  // namespace conf
