#include "host/outputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/file_results.h"
#include "host/links.h"

namespace {

// The file a replacing write puts its new file in place of: name itself, or
// the file a link of that name leads to.
int16_t ReplacedFile(const std::string& name, std::string& target) {
  target = name;
  struct stat link;
  if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return 0;
  // A dangling link is not followed to make a file somewhere new.
  return files::ResolveTrusted(name, target);
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

void SyncFolder(const std::string& path) {
  int fd = ::open(files::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot sync a folder; the rename has happened anyway.
  ::fsync(fd);
  ::close(fd);
}

// The temporary files of a replacing write: the name of the file replaced,
// then this and six letters. Distinct enough that a parent's own copy
// (set.dat.backup) is never taken for one.
constexpr std::string_view kTempInfix = ".qez-";
constexpr size_t kTempLetters = 6;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new temporary file beside target, locked for as long as it is open: a
// start-up sweep removes only temporaries nobody holds. A sweep of another
// program may take the name between its making and its locking; then
// another is made.
int MakeLockedTemp(const std::string& target, std::string& temp) {
  for (int tries = 0; tries < 8; ++tries) {
    temp = target + std::string(kTempInfix) + std::string(kTempLetters, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat mine, named;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
        ::lstat(temp.c_str(), &named) == 0 && SameFile(mine, named))
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

struct KeptFiles {
  std::string names[3];  // by files::Kept
} kept;

// Whether target is one of the files the program keeps (however it is named).
bool IsKept(const struct stat& target) {
  for (const std::string& name : kept.names) {
    struct stat st;
    if (!name.empty() && ::stat(name.c_str(), &st) == 0 && SameFile(st, target)) return true;
  }
  return false;
}

}  // namespace

namespace files {

void AbandonReplacing(Replacement& r) {
  if (r.fd < 0) return;
  ::unlink(r.temp.c_str());
  ::close(r.fd);
  r.fd = -1;
}

int16_t BeginReplacing(const std::string& name, bool refuse_kept, Replacement& out) {
  out = {};
  std::string target;
  if (name.empty()) return files::kFileNotFound;
  if (int16_t result = ReplacedFile(name, target); result != 0) return result;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return ResultOfErrno(errno, files::kPathNotFound);
  if (exists) {
    if (!S_ISREG(old.st_mode)) return files::kAccessDenied;
    if (refuse_kept && IsKept(old)) return files::kSharingViolation;
    // A file made read-only is the owner's way of keeping it as it is.
    if ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      return files::kAccessDenied;
  }
  std::string temp;
  const int fd = MakeLockedTemp(target, temp);
  if (fd < 0) return ResultOfErrno(errno, files::kDiskWriteError);
  const mode_t mode = exists ? (old.st_mode & 0777) : (0666 & ~CurrentUmask());
  bool ok = ::fchmod(fd, mode) == 0;
  // Only the superuser can give the file back to its owner; anyone else may
  // write it only when it is theirs or shared with them anyway.
  if (exists && ::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) ok = false;
  if (!ok) {
    const int16_t result = ResultOfErrno(errno, files::kDiskWriteError);
    ::unlink(temp.c_str());
    ::close(fd);
    return result;
  }
  out.fd = fd;
  out.temp = temp;
  out.target = target;
  return 0;
}

int16_t PutInPlace(Replacement& r) {
  if (std::rename(r.temp.c_str(), r.target.c_str()) != 0)
    return ResultOfErrno(errno, files::kDiskWriteError);
  SyncFolder(r.target);
  return 0;
}

std::FILE* StreamOf(Replacement& r) {
  std::FILE* f = ::fdopen(r.fd, "wb");
  if (f) r.fd = -1;
  return f;
}

void KeepFromOutputs(Kept which, const std::string& name) {
  kept.names[static_cast<size_t>(which)] = name;
}

static int16_t WriteWhole(const std::string& name, std::string_view bytes, bool refuse_kept) {
  Replacement r;
  if (int16_t result = BeginReplacing(name, refuse_kept, r); result != 0) return result;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(r.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // Put in place while still open, so its lock keeps a start-up sweep off it.
  const int16_t result = ok && ::fsync(r.fd) == 0 ? PutInPlace(r) : kDiskWriteError;
  if (result != 0) AbandonReplacing(r);
  if (r.fd >= 0) ::close(r.fd);
  return result;
}

int16_t WriteOutput(const std::string& name, std::string_view bytes) {
  return WriteWhole(name, bytes, true);
}

int16_t WriteReplacing(const std::string& name, std::string_view bytes) {
  return WriteWhole(name, bytes, false);
}

std::FILE* CreateOutputStream(const std::string& name, int16_t& result) {
  Replacement r;
  if ((result = BeginReplacing(name, true, r)) != 0) return nullptr;
  // In place before the first byte: a run killed on the way leaves what it
  // wrote under the name asked for.
  if ((result = PutInPlace(r)) != 0) {
    AbandonReplacing(r);
    return nullptr;
  }
  std::FILE* f = StreamOf(r);
  if (!f) {
    result = kTooManyOpenFiles;
    ::close(r.fd);
  }
  return f;
}

int RemoveAbandonedTemporaries(const std::string& name) {
  std::string target;
  if (ReplacedFile(name, target) != 0) return 0;
  const std::string folder = FolderOf(target);
  const size_t slash = target.find_last_of('/');
  const std::string prefix =
      target.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(kTempInfix);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const struct dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name.size() != prefix.size() + kTempLetters || entry_name.rfind(prefix, 0) != 0)
      continue;
    const std::string path = folder + "/" + std::string(entry_name);
    // Only a file of ours that nobody holds: a writer keeps its lock until
    // its file is in place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        SameFile(held, named) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

}  // namespace files
