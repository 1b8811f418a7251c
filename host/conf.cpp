/*
 * Keeps the file as a plain list of lines and finds entries by scanning it, with no index beside
 * it to fall out of step. Read checks the size and hands the bytes to Parse; Get and Set then work
 * on the lines in memory, and nothing reaches the disk until Write joins them through Text and has
 * files::WriteReplacing store them. Entry alone decides what counts as a key and a value, so
 * looking up and changing agree on it.
 */
#include "host/conf.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/file_results.h"
#include "host/links.h"
#include "host/outputs.h"

namespace conf {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The key and value of an entry line; false for comments, blank lines and
// lines without `=`.
bool Entry(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trimmed(line);
  if (t.empty() || t.front() == '#') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trimmed(t.substr(0, eq));
  value = Trimmed(t.substr(eq + 1));
  return true;
}

// The index of the last line naming key, or -1.
long LastLineOf(const File& file, std::string_view key) {
  // Counts down so that the last of several lines wins; i is tested before it is decremented, so
  // index 0 is still looked at and the loop ends there.
  for (size_t i = file.lines.size(); i-- > 0;) {
    std::string_view k, v;
    if (Entry(file.lines[i], k, v) && k == key) return static_cast<long>(i);
  }
  return -1;
}

bool Writable(std::string_view text, std::string_view also_refused) {
  // The length 3 is spelt out because the zero byte would otherwise end the literal after CR and
  // LF.
  return text.find_first_of(also_refused) == std::string_view::npos &&
         text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

File Parse(std::string_view text) {
  File file;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // CRs before a line end belong to the end, however many an editor left.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    file.lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return file;
}

std::string Text(const File& file) {
  std::string text;
  for (const std::string& line : file.lines) text.append(line).push_back('\n');
  return text;
}

int16_t Read(const std::string& name, File& file) {
  file = {};
  int16_t result = 0;
  int fd = files::OpenRegular(name, O_RDONLY, result);
  if (fd < 0) return result == files::kFileNotFound ? 0 : result;
  std::string text;
  char block[4096];
  ssize_t n;
  // A file too large is read at most one block past kMaxBytes, just enough for the size check
  // below to refuse it.
  while ((n = ::read(fd, block, sizeof block)) > 0 && text.size() <= kMaxBytes)
    text.append(block, static_cast<size_t>(n));
  ::close(fd);
  if (n < 0) return files::kDiskReadError;
  if (text.size() > kMaxBytes) return files::kAccessDenied;
  file = Parse(text);
  return 0;
}

int16_t Write(const std::string& name, const File& file) {
  return files::WriteReplacing(name, Text(file));
}

bool Get(const File& file, std::string_view key, std::string& value) {
  long at = LastLineOf(file, key);
  if (at < 0) return false;
  std::string_view k, v;
  Entry(file.lines[static_cast<size_t>(at)], k, v);
  value = v;
  return true;
}

bool Set(File& file, std::string_view key, std::string_view value) {
  if (key.empty() || !Writable(key, " \t=#") || !Writable(value, "")) return false;
  // Blanks at the ends of a value would not read back.
  if (Trimmed(value) != value) return false;
  // Built in full before file.lines changes, so key and value may be views into those very lines.
  std::string line = std::string(key) + " = " + std::string(value);
  long at = LastLineOf(file, key);
  if (at < 0)
    file.lines.push_back(line);
  else
    file.lines[static_cast<size_t>(at)] = line;
  return true;
}

}  // namespace conf
