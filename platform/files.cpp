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
      return files::kAccessDenied;
    default:
      return otherwise;
  }
}

bool IsDirectory(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::FILE* OpenForReading(const std::string& name, int16_t& result) {
  if (IsDirectory(name)) {
    result = files::kAccessDenied;
    return nullptr;
  }
  std::FILE* f = std::fopen(name.c_str(), "rb");
  result = f ? 0 : DosErrorOf(errno, files::kFileNotFound);
  return f;
}

}  // namespace

int16_t OpenTextRead(TextFile& file, const std::string& name) {
  int16_t result;
  file.handle = OpenForReading(name, result);
  file.name = name;
  file.temp_name.clear();
  return result;
}

int16_t CreateText(TextFile& file, const std::string& name) {
  file.name = name;
  file.temp_name.clear();
  file.handle = std::fopen(name.c_str(), "wb");
  return file.handle ? 0 : DosErrorOf(errno, files::kDiskWriteError);
}

int16_t CreateTextReplacing(TextFile& file, const std::string& name) {
  file.name = name;
  file.temp_name = name + ".new";
  file.handle = std::fopen(file.temp_name.c_str(), "wb");
  if (!file.handle) {
    int16_t result = DosErrorOf(errno, files::kDiskWriteError);
    file.temp_name.clear();
    return result;
  }
  return 0;
}

int16_t ReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!file.handle) return files::kFileNotOpen;
  int c;
  while ((c = std::fgetc(file.handle)) != EOF) {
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
  } else if (std::rename(file.temp_name.c_str(), file.name.c_str()) != 0) {
    result = DosErrorOf(errno, files::kDiskWriteError);
  }
  if (result != 0) std::remove(file.temp_name.c_str());
  file.temp_name.clear();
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
  std::string path(name);
  if (IsDirectory(path)) {
    error = static_cast<uint16_t>(files::kAccessDenied);
    return false;
  }
  int flags = (access_mode & 3) == 0 ? O_RDONLY : (access_mode & 3) == 1 ? O_WRONLY : O_RDWR;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    error = static_cast<uint16_t>(DosErrorOf(errno, files::kFileNotFound));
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
const std::string& DataDir() {
  return data_dir;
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
