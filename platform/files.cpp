#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

int16_t DosErrorOf(int err, int16_t otherwise) {
  switch (err) {
    case ENOENT:
      return files::kFileNotFound;
    case ENOTDIR:
      return files::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return files::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:  // a socket, or a device with nothing behind it
    case ENODEV:
      return files::kAccessDenied;
    default:
      return otherwise;
  }
}

std::FILE* OpenForReading(const std::string& name, int16_t& result) {
  int fd = files::OpenRegular(name, O_RDONLY, result);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    result = DosErrorOf(errno, files::kTooManyOpenFiles);
    ::close(fd);
  }
  return f;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's own rule for links in shared folders: a link is trusted when
// it is the user's or belongs to whoever owns the folder it stands in.
// Anyone else's link could point at any file the user may write.
bool MayFollowLink(const std::string& name, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat folder;
  return ::stat(FolderOf(name).c_str(), &folder) == 0 && folder.st_uid == link.st_uid;
}

}  // namespace

namespace files {
// The file a link leads to, every link met on the way judged as the first:
// the user's own link to one planted in a shared folder, or to a path through
// a planted link to a folder, must not reach the planter's target. The path
// is walked a name at a time, as the kernel walks it.
int16_t ResolveTrusted(const std::string& name, std::string& resolved) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  std::string done;              // the physical path walked so far
  if (name[0] != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return DosErrorOf(errno, files::kPathNotFound);
    done = cwd;
    std::free(cwd);
    if (done == "/") done.clear();
  }
  std::string todo = name;  // what is left to walk, names split by '/'
  for (int links = 0; !todo.empty();) {
    const size_t slash = todo.find('/');
    const std::string part = todo.substr(0, slash);
    todo.erase(0, slash == std::string::npos ? todo.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      done.erase(std::min(done.size(), done.find_last_of('/')));
      continue;
    }
    const std::string next = done + "/" + part;
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) return DosErrorOf(errno, files::kPathNotFound);
    if (!S_ISLNK(st.st_mode)) {
      done = next;
      continue;
    }
    if (++links > kMaxLinks) return files::kPathNotFound;
    if (!MayFollowLink(next, st)) return files::kAccessDenied;
    std::string to(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t length = ::readlink(next.c_str(), to.data(), to.size());
    if (length <= 0 || static_cast<size_t>(length) >= to.size()) return files::kPathNotFound;
    to.resize(static_cast<size_t>(length));
    if (to[0] == '/') done.clear();
    todo = todo.empty() ? to : to + "/" + todo;
  }
  resolved = done.empty() ? "/" : done;
  return 0;
}

}  // namespace files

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
  int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// A new file being written in place of another.
struct Replacement {
  int fd = -1;
  std::string temp;    // its name until it is put in place
  std::string target;  // the file it replaces
};

// Removes the new file and closes it; the old one stays as it was.
void AbandonReplacing(Replacement& r) {
  if (r.fd < 0) return;
  ::unlink(r.temp.c_str());
  ::close(r.fd);
  r.fd = -1;
}

// A new file beside the one name stands for (itself, or where the user's own
// links lead), to be renamed into its place; see CreateTextReplacing.
int16_t BeginReplacing(const std::string& name, bool refuse_kept, Replacement& out) {
  out = {};
  std::string target;
  if (name.empty()) return files::kFileNotFound;
  if (int16_t result = ReplacedFile(name, target); result != 0) return result;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return DosErrorOf(errno, files::kPathNotFound);
  if (exists) {
    if (!S_ISREG(old.st_mode)) return files::kAccessDenied;
    if (refuse_kept && IsKept(old)) return files::kSharingViolation;
    // A file made read-only is the owner's way of keeping it as it is.
    if ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      return files::kAccessDenied;
  }
  std::string temp;
  const int fd = MakeLockedTemp(target, temp);
  if (fd < 0) return DosErrorOf(errno, files::kDiskWriteError);
  const mode_t mode = exists ? (old.st_mode & 0777) : (0666 & ~CurrentUmask());
  bool ok = ::fchmod(fd, mode) == 0;
  // Only the superuser can give the file back to its owner; anyone else may
  // write it only when it is theirs or shared with them anyway.
  if (exists && ::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) ok = false;
  if (!ok) {
    const int16_t result = DosErrorOf(errno, files::kDiskWriteError);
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
    return DosErrorOf(errno, files::kDiskWriteError);
  SyncFolder(r.target);
  return 0;
}

std::FILE* StreamOf(Replacement& r) {
  std::FILE* f = ::fdopen(r.fd, "wb");
  if (f) r.fd = -1;
  return f;
}

}  // namespace

namespace files {

int OpenRegular(const std::string& name, int flags, int16_t& result) {
  int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result = DosErrorOf(errno, kFileNotFound);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    result = kAccessDenied;
    return -1;
  }
  // Reads of a regular file never block; later calls expect plain reads.
  int status = ::fcntl(fd, F_GETFL);
  if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    ::close(fd);
    result = kDiskReadError;
    return -1;
  }
  result = 0;
  return fd;
}

void KeepFromOutputs(Kept which, const std::string& name) {
  kept.names[static_cast<size_t>(which)] = name;
}

int16_t WriteOutput(const std::string& name, std::string_view bytes) {
  Replacement r;
  if (int16_t result = BeginReplacing(name, true, r); result != 0) return result;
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

const char* ResultText(int16_t result) {
  switch (result) {
    case kFileNotFound:
      return "no such file";
    case kPathNotFound:
      return "no such folder, or a link that leads nowhere";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied: not a regular file, another user's link, or not allowed";
    case kSharingViolation:
      return "a file the program keeps (the settings or the record)";
    case kDiskReadError:
      return "cannot be read";
    case kDiskWriteError:
      return "cannot be written whole";
    default:
      return "cannot be used";
  }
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

int16_t OpenTextRead(TextFile& file, const std::string& name) {
  int16_t result;
  file.handle = OpenForReading(name, result);
  file.name = name;
  file.temp_name.clear();
  file.target.clear();
  return result;
}

int16_t CreateText(TextFile& file, const std::string& name) {
  file.name = name;
  file.temp_name.clear();
  file.target.clear();
  file.handle = std::fopen(name.c_str(), "wb");
  return file.handle ? 0 : DosErrorOf(errno, files::kDiskWriteError);
}

int16_t CreateTextReplacing(TextFile& file, const std::string& name) {
  file.handle = nullptr;
  file.name = name;
  file.temp_name.clear();
  file.target.clear();
  Replacement r;
  if (int16_t result = BeginReplacing(name, false, r); result != 0) return result;
  file.handle = StreamOf(r);
  if (!file.handle) {
    AbandonReplacing(r);
    return files::kTooManyOpenFiles;
  }
  file.temp_name = r.temp;
  file.target = r.target;
  return 0;
}

int16_t ReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!file.handle) return files::kFileNotOpen;
  int c;
  for (size_t scanned = 0; scanned < files::kLineScanLimit && (c = std::fgetc(file.handle)) != EOF;
       ++scanned) {
    if (c == '\n') break;
    if (line.size() < 255) line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return std::ferror(file.handle) ? files::kDiskReadError : 0;
}

int16_t WriteLine(TextFile& file, std::string_view line) {
  if (!file.handle) return files::kFileNotOpen;
  if (std::fwrite(line.data(), 1, line.size(), file.handle) != line.size() ||
      std::fwrite("\r\n", 1, 2, file.handle) != 2)
    return files::kDiskWriteError;
  return 0;
}

int16_t CloseText(TextFile& file) {
  if (!file.handle) return files::kFileNotOpen;
  // A write error can hide in the stream until here: a file that was not
  // written whole must never replace the old one.
  bool ok = std::fflush(file.handle) == 0 && !std::ferror(file.handle);
  if (file.temp_name.empty()) {
    ok = (std::fclose(file.handle) == 0) && ok;
    file.handle = nullptr;
    return ok ? 0 : files::kDiskWriteError;
  }
  // Renamed while still open, so its lock keeps a start-up sweep off it.
  ok = ok && ::fsync(::fileno(file.handle)) == 0;
  Replacement r{-1, file.temp_name, file.target};
  int16_t result = ok ? PutInPlace(r) : files::kDiskWriteError;
  if (result != 0) ::unlink(file.temp_name.c_str());
  std::fclose(file.handle);
  file.handle = nullptr;
  file.temp_name.clear();
  file.target.clear();
  return result;
}

int16_t OpenBytes(ByteFile& file, const std::string& name) {
  int16_t result;
  file.handle = OpenForReading(name, result);
  return result;
}

int16_t FileSize(ByteFile& file, int32_t& size) {
  size = 0;
  if (!file.handle) return files::kFileNotOpen;
  struct stat st;
  if (::fstat(::fileno(file.handle), &st) != 0) return files::kDiskReadError;
  size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
  return 0;
}

int16_t BlockRead(ByteFile& file, void* buffer, uint32_t count, uint32_t& count_read) {
  count_read = 0;
  if (!file.handle) return files::kFileNotOpen;
  count_read = static_cast<uint32_t>(std::fread(buffer, 1, count, file.handle));
  return std::ferror(file.handle) ? files::kDiskReadError : 0;
}

int16_t CloseBytes(ByteFile& file) {
  if (!file.handle) return files::kFileNotOpen;
  int r = std::fclose(file.handle);
  file.handle = nullptr;
  return r == 0 ? 0 : files::kDiskReadError;
}

// DOS handles: numbered from 5 (0..4 are the standard devices), kept in one
// table that the voice driver may use from interrupt time.
namespace {
struct HandleTable {
  std::mutex lock;
  std::map<uint16_t, int> fds;
  uint16_t next = 5;
} handles;
}  // namespace

bool DosOpen(std::string_view name, uint8_t access_mode, uint16_t& handle, uint16_t& error) {
  handle = 0;
  int flags = (access_mode & 3) == 0 ? O_RDONLY : (access_mode & 3) == 1 ? O_WRONLY : O_RDWR;
  int16_t result = 0;
  int fd = files::OpenRegular(std::string(name), flags, result);
  if (fd < 0) {
    error = static_cast<uint16_t>(result);
    return false;
  }
  std::lock_guard<std::mutex> guard(handles.lock);
  while (handles.fds.count(handles.next) || handles.next < 5) ++handles.next;
  handle = handles.next++;
  handles.fds[handle] = fd;
  error = 0;
  return true;
}

bool DosClose(uint16_t handle) {
  std::lock_guard<std::mutex> guard(handles.lock);
  auto it = handles.fds.find(handle);
  if (it == handles.fds.end()) return false;
  ::close(it->second);
  handles.fds.erase(it);
  return true;
}

bool DosRead(uint16_t handle, void* buffer, uint32_t count, uint32_t& count_read) {
  count_read = 0;
  std::lock_guard<std::mutex> guard(handles.lock);
  auto it = handles.fds.find(handle);
  if (it == handles.fds.end()) return false;
  ssize_t n = ::read(it->second, buffer, count);
  if (n < 0) return false;
  count_read = static_cast<uint32_t>(n);
  return true;
}

bool DosSeek(uint16_t handle, int32_t offset, int whence, uint32_t& position) {
  std::lock_guard<std::mutex> guard(handles.lock);
  auto it = handles.fds.find(handle);
  if (it == handles.fds.end()) return false;
  int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(it->second, offset, w);
  if (r < 0) return false;
  position = static_cast<uint32_t>(r);
  return true;
}

namespace files {
namespace {
std::string data_dir;
}

void SetDataDir(const std::string& dir) {
  data_dir = dir;
}

std::string DataPath(std::string_view name) {
  if (data_dir.empty()) return std::string(name);
  std::string path = data_dir;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}
}  // namespace files
