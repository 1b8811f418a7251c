// qez-clip RECORDING OUT.voc: a recording made on a phone or a computer into a
// clip the program plays in place of one of its own.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/file_results.h"
#include "host/links.h"
#include "host/messages.h"
#include "host/outputs.h"
#include "tools/clip/clip_convert.h"

namespace {

constexpr const char* kUsage =
    "Usage: qez-clip RECORDING OUT.voc\n"
    "Turns a recording (WAV, FLAC, Ogg or MP3, any rate, mono or stereo) into a\n"
    "clip qez plays: silence cut at both ends, the level evened out, 8-bit mono\n"
    "at the rate of qez's own clips. Name OUT.voc after the clip it replaces\n"
    "(tov.voc, gnehedar.voc, gmezuyan.voc, taut.voc, ...) and put it in\n"
    "~/.local/share/qez/voices/ (or the folder --voices names). A file at OUT.voc\n"
    "is replaced only when it is a clip.\n";

constexpr char kVocSignature[] = "Creative Voice File\x1A";

// A file already at OUT is replaced only when it is a clip: the arguments
// given the wrong way round, or a name of the settings or the record, must
// not cost the file that stands there.
bool MayReplace(const std::string& out) {
  int16_t result = 0;
  const int fd = files::OpenRegular(out, O_RDONLY, result);
  if (fd < 0) return true;  // nothing there, or what the write refuses itself
  char head[sizeof kVocSignature - 1] = {};
  const bool clip = ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                    std::memcmp(head, kVocSignature, sizeof head) == 0;
  ::close(fd);
  return clip;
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
  const std::string in = argv[1], out = argv[2];
  std::vector<uint8_t> voc;
  std::string error;
  // A FIFO or a device would hang or never end: only a regular file is read,
  // through the descriptor that was judged one.
  int16_t result = 0;
  const int fd = files::OpenRegular(in, O_RDONLY, result);
  if (fd < 0) error = files::ResultText(result);
  const bool made = fd >= 0 && clip::ConvertRecordingFrom(fd, voc, error);
  if (fd >= 0) ::close(fd);
  if (!made) {
    std::fprintf(stderr, "qez-clip: cannot make a clip of %s: %s\n",
                 messages::Printable(in).c_str(), error.c_str());
    return 1;
  }
  if (!MayReplace(out)) {
    std::fprintf(stderr, "qez-clip: cannot write %s: it is not a clip, and is left as it is\n",
                 messages::Printable(out).c_str());
    return 1;
  }
  // As qez writes its own files: a new file put in place once whole, never
  // through a device, a FIFO or another user's link.
  if (result = files::WriteOutput(
          out, std::string_view(reinterpret_cast<const char*>(voc.data()), voc.size()));
      result != 0) {
    std::fprintf(stderr, "qez-clip: cannot write %s: %s\n", messages::Printable(out).c_str(),
                 files::ResultText(result));
    return 1;
  }
  return 0;
}
