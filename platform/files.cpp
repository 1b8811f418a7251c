#include "platform/files.h"

#include <fcntl.h>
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

std::FILE* CreateRegular(const std::string& name) {
  // Without O_TRUNC until the file is known to be regular; O_NONBLOCK makes a
  // FIFO with no reader fail at once instead of waiting for one.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  int status = -1;
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0 &&
                  (status = ::fcntl(fd, F_GETFL)) != -1 &&
                  ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != -1;
  std::FILE* file = ok ? ::fdopen(fd, "wb") : nullptr;
  if (!file) ::close(fd);
  return file;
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
  std::string target;
  if (int16_t result = ReplacedFile(name, target); result != 0) return result;
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return DosErrorOf(errno, files::kPathNotFound);
  if (exists) {
    if (!S_ISREG(old.st_mode)) return files::kAccessDenied;
    // A file made read-only is the owner's way of keeping it as it is.
    if ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      return files::kAccessDenied;
  }
  std::string temp = target + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return DosErrorOf(errno, files::kDiskWriteError);
  const mode_t mode = exists ? (old.st_mode & 0777) : (0666 & ~CurrentUmask());
  bool ok = ::fchmod(fd, mode) == 0;
  // Only the superuser can give the file back to its owner; anyone else may
  // write it only when it is theirs or shared with them anyway.
  if (exists && ::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) ok = false;
  std::FILE* f = ok ? ::fdopen(fd, "wb") : nullptr;
  if (!f) {
    int16_t result = DosErrorOf(errno, files::kDiskWriteError);
    ::close(fd);
    ::unlink(temp.c_str());
    return result;
  }
  file.handle = f;
  file.temp_name = temp;
  file.target = target;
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
  if (!file.temp_name.empty()) ok = ok && ::fsync(::fileno(file.handle)) == 0;
  ok = (std::fclose(file.handle) == 0) && ok;
  file.handle = nullptr;
  if (file.temp_name.empty()) return ok ? 0 : files::kDiskWriteError;
  // The old file is replaced only by a completely written new one.
  int16_t result = 0;
  if (!ok) {
    result = files::kDiskWriteError;
  } else if (std::rename(file.temp_name.c_str(), file.target.c_str()) != 0) {
    result = DosErrorOf(errno, files::kDiskWriteError);
  } else {
    SyncFolder(file.target);
  }
  if (result != 0) ::unlink(file.temp_name.c_str());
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
