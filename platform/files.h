// Files with result codes, as the program expects them: no operation stops the
// program or reports anything itself; each returns the DOS-style result code of
// that operation (0 = success), and a failed operation leaves nothing behind
// that a later, unrelated operation would see.
//
// Result codes: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 32 sharing violation, 100 disk read error, 101 disk write error, 103 file not
// open.
//
// Only regular files are read: a FIFO, a device or a folder under a file's name
// is refused with "access denied" at once instead of hanging the program.
//
// Main flow only, except where said.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace files {
inline constexpr int16_t kFileNotFound = 2;
inline constexpr int16_t kPathNotFound = 3;
inline constexpr int16_t kTooManyOpenFiles = 4;
inline constexpr int16_t kAccessDenied = 5;
// A file the program keeps named as an output (DOS: sharing violation).
inline constexpr int16_t kSharingViolation = 32;
inline constexpr int16_t kDiskReadError = 100;
inline constexpr int16_t kDiskWriteError = 101;
inline constexpr int16_t kFileNotOpen = 103;
}  // namespace files

// A text file: read a line of up to 255 characters, or write lines ending in
// CR LF.
struct TextFile {
  std::FILE* handle = nullptr;
  std::string name;       // the name the caller gave
  std::string temp_name;  // set when writing through a temporary file
  std::string target;     // the file the temporary one replaces
};

int16_t OpenTextRead(TextFile& file, const std::string& name);
// Create or truncate.
int16_t CreateText(TextFile& file, const std::string& name);
// Create a new file that replaces `name` only when CloseText succeeds; on any
// failure the old file stays as it was and the temporary file is removed.
// The new file is made under a unique name in the same folder, so nothing
// planted there is written through, and two programs never share it; it is
// locked (flock) until it is in place or removed, so a start-up sweep of
// another program leaves it alone (RemoveAbandonedTemporaries). The old
// file keeps what its owner made of it: one without write permission (for the
// superuser too) is left alone with kAccessDenied; its mode carries over; a
// symbolic link stays a link and the file it leads to is replaced, provided
// every link on the way (a link to a link, a link through a folder's link)
// belongs to the user or to the owner of the folder it stands in.
int16_t CreateTextReplacing(TextFile& file, const std::string& name);
// Reads up to the end of the line (LF or CR LF); characters beyond 255 are
// skipped, and a line is not scanned further than kLineScanLimit bytes: the
// rest is left for the next call. At the end of the file, line is empty and
// the result 0.
int16_t ReadLine(TextFile& file, std::string& line);
int16_t WriteLine(TextFile& file, std::string_view line);
int16_t CloseText(TextFile& file);

// A file read as bytes.
struct ByteFile {
  std::FILE* handle = nullptr;
};

int16_t OpenBytes(ByteFile& file, const std::string& name);
int16_t FileSize(ByteFile& file, int32_t& size);
int16_t BlockRead(ByteFile& file, void* buffer, uint32_t count, uint32_t& count_read);
int16_t CloseBytes(ByteFile& file);

// DOS file handles (open/close by handle), for the voice driver, which reads a
// clip while it plays. DosOpen returns false (the carry flag set) on failure,
// with the DOS error code in error. The handle operations may be called from
// interrupt time as well as from the main flow.
bool DosOpen(std::string_view name, uint8_t access_mode, uint16_t& handle, uint16_t& error);
bool DosClose(uint16_t handle);
// Reads up to count bytes; false on error.
bool DosRead(uint16_t handle, void* buffer, uint32_t count, uint32_t& count_read);
// whence: 0 start, 1 current, 2 end. false on error.
bool DosSeek(uint16_t handle, int32_t offset, int whence, uint32_t& position);

namespace files {
inline constexpr size_t kLineScanLimit = 64 * 1024;

// Opens name with the open(2) flags given (O_CLOEXEC added) without waiting
// on a FIFO or a device; anything but a regular file is closed again and
// refused with kAccessDenied. Returns the descriptor, or -1 with the result.
int OpenRegular(const std::string& name, int flags, int16_t& result);

// The file name leads to under the link rule of CreateTextReplacing: every
// link on the way (of the name, of a folder on its path, of a link's target)
// is followed only when it is the user's or belongs to the owner of the folder
// it stands in. resolved is an absolute path without links. kAccessDenied for
// another user's link, kFileNotFound or kPathNotFound when a part of the path
// (the last one too) is missing, kPathNotFound beyond 40 links.
int16_t ResolveTrusted(const std::string& name, std::string& resolved);

// The files the program keeps (set.dat, qez.conf, the record of answers),
// which no output may replace: an output named as one of them, however the
// name is spelt or linked, is refused with kSharingViolation.
enum class Kept { Settings, Choices, Record };
// name empty: none of that kind.
void KeepFromOutputs(Kept which, const std::string& name);

// Writes a whole output (the report, a shot, a clip) as CreateTextReplacing
// does: into a new file beside it, renamed into its place once written whole,
// under the same rule for links; a device, a FIFO, a folder or a kept file of
// that name is refused and left alone.
int16_t WriteOutput(const std::string& name, std::string_view bytes);

// An output written while the program runs (the trace, the sound): a new file
// made as WriteOutput's, put in place at once, before anything is written
// into it, so a run that is killed leaves what it wrote. nullptr with the
// result on failure.
std::FILE* CreateOutputStream(const std::string& name, int16_t& result);

// Removes the temporaries a replacing write of name (or of the file a link of
// that name leads to) left behind when it was killed: those of this user that
// no program holds. Another program writing the same file keeps its own.
// Returns how many were removed.
int RemoveAbandonedTemporaries(const std::string& name);

// What a result code means, for a message.
const char* ResultText(int16_t result);

// The data directory of pictures and clips: --data-dir, else $QEZ_DATA, else
// data/ beside the executable, else the installed share directory.
void SetDataDir(const std::string& dir);
// name inside the data directory.
std::string DataPath(std::string_view name);
// The directory of the running executable (for the default data directory).
std::string ExecutableDir();
}  // namespace files
