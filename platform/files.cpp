/*
 * Gives the program its file access in three forms: text files read and written by line, byte
 * files read in blocks, and numbered DOS handles over plain descriptors. Text and byte calls
 * return 0 or a files:: result code, while the DOS calls return true or false. A text file is
 * written either straight to its name or to a temporary file that CloseText puts in place of the
 * old one. DataPath builds names under the folder set by SetDataDir.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "host/links.h"
#include "host/outputs.h"

namespace {

std::FILE* OpenForReading(const std::string& name, int16_t& result) {
  int fd = files::OpenRegular(name, O_RDONLY, result);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    // errno is read before the close, which could change it. The descriptor is closed here because
    // a failed fdopen does not take it over.
    result = files::ResultOfErrno(errno, files::kTooManyOpenFiles);
    ::close(fd);
  }
  return f;
}

}  // namespace

int16_t OpenTextRead(TextFile& file, const std::string& name) {
  int16_t result;
  file.handle = OpenForReading(name, result);
  file.name = name;
  file.temp_name.clear();
  file.target.clear();
  return result;
}

// Empties an existing file at once, so its old contents are gone even if a later write fails.
// CreateTextReplacing keeps them until CloseText.
int16_t CreateText(TextFile& file, const std::string& name) {
  file.name = name;
  file.temp_name.clear();
  file.target.clear();
  file.handle = std::fopen(name.c_str(), "wb");
  return file.handle ? 0 : files::ResultOfErrno(errno, files::kDiskWriteError);
}

int16_t CreateTextReplacing(TextFile& file, const std::string& name) {
  file.handle = nullptr;
  file.name = name;
  file.temp_name.clear();
  file.target.clear();
  files::Replacement r;
  if (int16_t result = files::BeginReplacing(name, false, r); result != 0) return result;
  file.handle = files::StreamOf(r);
  if (!file.handle) {
    files::AbandonReplacing(r);
    return files::kTooManyOpenFiles;
  }
  // A temp_name that is not empty is how CloseText knows a replacement is under way, so it is set
  // only once the stream exists.
  file.temp_name = r.temp;
  file.target = r.target;
  return 0;
}

// Keeps the first 255 characters and reads past the rest: a line of 300 loses its last 45. If no
// newline comes within kLineScanLimit bytes the call returns, and the next one goes on from there.
// At the end of the file the result is 0 with an empty line, as for a blank line.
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
    // fclose stands first so that the stream is closed even when ok is already false.
    ok = (std::fclose(file.handle) == 0) && ok;
    file.handle = nullptr;
    return ok ? 0 : files::kDiskWriteError;
  }
  // Renamed while still open, so its lock keeps a start-up sweep off it.
  ok = ok && ::fsync(::fileno(file.handle)) == 0;
  files::Replacement r{-1, file.temp_name, file.target};
  int16_t result = ok ? files::PutInPlace(r) : files::kDiskWriteError;
  // After a failure the temporary file is removed, so no partly written copy stays behind.
  if (result != 0) ::unlink(file.temp_name.c_str());
  // The result is not needed: a file put in place was flushed and synced before this.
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
  // A larger size is held at the limit: a file of 3 GiB reports 2147483647.
  size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
  return 0;
}

// Fewer bytes than asked for, with result 0, means the end of the file. After a read error
// count_read still tells how many bytes arrived.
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
// The lock is held through each read and seek as well, so that DosClose cannot close a descriptor
// while it is in use.
struct HandleTable {
  std::mutex lock;
  std::map<uint16_t, int> fds;
  uint16_t next = 5;
} handles;
}  // namespace

bool DosOpen(std::string_view name, uint8_t access_mode, uint16_t& handle, uint16_t& error) {
  handle = 0;
  // Only the low two bits count: 0 reads, 1 writes, 2 and 3 do both. Mode 42h therefore opens for
  // reading and writing.
  int flags = (access_mode & 3) == 0 ? O_RDONLY : (access_mode & 3) == 1 ? O_WRONLY : O_RDWR;
  int16_t result = 0;
  int fd = files::OpenRegular(std::string(name), flags, result);
  if (fd < 0) {
    error = static_cast<uint16_t>(result);
    return false;
  }
  // Taken only after the file is open, so a slow open does not hold up reads on other handles.
  std::lock_guard<std::mutex> guard(handles.lock);
  while (handles.fds.count(handles.next) || handles.next < 5) ++handles.next;
  // Numbers keep rising, so a closed handle's number is not given out again until the counter has
  // passed 65535 and wrapped. The loop above then skips 0 to 4 and the numbers still open.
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

// At the end of the file this returns true with count_read 0; false means an unknown handle or a
// failed read.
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
  // A whence other than 0 or 1 counts from the end, where a negative offset moves back into the
  // file. When the seek fails, position is left as it was.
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
  // Without a data folder the name is used as it is. With the folder "data", "a.txt" becomes
  // "data/a.txt", and "data/" gives the same.
  if (data_dir.empty()) return std::string(name);
  std::string path = data_dir;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}
}  // namespace files
