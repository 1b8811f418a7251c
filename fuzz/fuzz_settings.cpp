// The settings file's reader and writer against whatever may stand under its
// name. The first byte chooses what that is (bits 0-2) and whether the flags
// are written back afterwards (bit 7); the rest is the file's contents where
// there is a file. Reading must come back at once with digits for flags and a
// bounded line; writing must leave four digits and CR LF in a regular file
// that may be written, and anything else exactly as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/settings.h"
#include "shell/shell_state.h"

namespace {

enum Kind { kPlain, kReadOnly, kFifo, kLinkToZero, kFolder, kDanglingLink, kLinkToPlain, kNone };

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every iteration runs in an empty folder of its own, made the current one
// only for the iteration (libFuzzer reads and writes relative paths too).
class FreshFolder {
 public:
  FreshFolder() {
    static std::string dir;
    if (dir.empty()) {
      std::string t = std::filesystem::temp_directory_path().string() + "/qez-fuzz-settings-XXXXXX";
      Check(::mkdtemp(t.data()) != nullptr);
      dir = t;
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
      });
    }
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      // Only a folder needs its permissions back to be emptied; a link's
      // would be those of the file it points at.
      std::error_code ec;
      if (e.is_directory(ec) && !e.is_symlink(ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
      std::filesystem::remove_all(e.path(), ec);
    }
    saved_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(saved_ >= 0 && ::chdir(dir.c_str()) == 0);
  }
  ~FreshFolder() {
    Check(::fchdir(saved_) == 0);
    ::close(saved_);
  }

 private:
  int saved_ = -1;
};

void Make(Kind kind, const std::string& contents) {
  const char* name = settings::kFileName;
  switch (kind) {
    case kPlain:
    case kReadOnly:
      std::ofstream(name, std::ios::binary) << contents;
      if (kind == kReadOnly) ::chmod(name, 0444);
      break;
    case kFifo:
      Check(::mkfifo(name, 0644) == 0);
      break;
    case kLinkToZero:
      Check(::symlink("/dev/zero", name) == 0);
      break;
    case kFolder:
      Check(::mkdir(name, 0755) == 0);
      break;
    case kDanglingLink:
      Check(::symlink("nowhere/set.dat", name) == 0);
      break;
    case kLinkToPlain:
      std::ofstream("target", std::ios::binary) << contents;
      Check(::symlink("target", name) == 0);
      break;
    case kNone:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Kind kind = static_cast<Kind>(data[0] & 7);
  const bool write_back = (data[0] & 0x80) != 0;
  const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);
  FreshFolder folder;
  Make(kind, contents);
  struct stat before;
  const bool existed = ::lstat(settings::kFileName, &before) == 0;

  ReadSettings();
  Check(Shell.SettingsLine.size() <= 255);
  for (int k = 1; k <= 4; ++k) Check(Shell.Settings[k] >= 0 && Shell.Settings[k] <= 9);
  if (!write_back) return 0;

  WriteSettings();
  const std::string line = settings::LineFromFlags(Shell.Settings) + "\r\n";
  struct stat after;
  const bool exists = ::lstat(settings::kFileName, &after) == 0;
  switch (kind) {
    case kPlain:
    case kNone:
      Check(exists && S_ISREG(after.st_mode) && Slurp(settings::kFileName) == line);
      break;
    case kLinkToPlain:
      Check(exists && S_ISLNK(after.st_mode) && Slurp("target") == line);
      break;
    case kReadOnly:
      Check(exists && Slurp(settings::kFileName) == contents);
      break;
    default:
      // Not a regular file: left as it was.
      Check(existed && exists && (after.st_mode & S_IFMT) == (before.st_mode & S_IFMT));
      break;
  }
  return 0;
}
