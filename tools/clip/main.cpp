// qez-clip RECORDING OUT.voc: a recording made on a phone or a computer into a
// clip the program plays in place of one of its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/clip/clip_convert.h"

namespace {

constexpr const char* kUsage =
    "Usage: qez-clip RECORDING OUT.voc\n"
    "Turns a recording (WAV, FLAC, Ogg or MP3, any rate, mono or stereo) into a\n"
    "clip qez plays: silence cut at both ends, the level evened out, 8-bit mono\n"
    "at the rate of qez's own clips. Name OUT.voc after the clip it replaces\n"
    "(tov.voc, gnehedar.voc, gmezuyan.voc, taut.voc, ...) and put it in\n"
    "~/.local/share/qez/voices/ (or the folder --voices names).\n";

// The whole file, refused when it is not a regular file (a FIFO would hang)
// or larger than any recording of ten minutes.
bool ReadWhole(const char* path, std::vector<uint8_t>& bytes, std::string& error) {
  constexpr off_t kMaxBytes = off_t{1} << 30;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxBytes) {
    error = S_ISREG(st.st_mode) ? "too large for a recording" : "not a file";
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}

// Written to a new file beside the target that then replaces it, so a clip
// being played or a full disk never leaves half a clip behind.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return error = std::strerror(errno), false;
  bool ok = ::fchmod(fd, 0644) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  error = std::strerror(errno ? errno : EIO);
  ::unlink(temp.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<uint8_t> recording, voc;
  std::string error;
  if (!ReadWhole(argv[1], recording, error) ||
      !clip::ConvertRecording(recording.data(), recording.size(), voc, error)) {
    std::fprintf(stderr, "qez-clip: cannot make a clip of %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteWhole(argv[2], voc, error)) {
    std::fprintf(stderr, "qez-clip: cannot write %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
