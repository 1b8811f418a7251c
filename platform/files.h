// Files with result codes, as the program expects them: no operation stops the
// program or reports anything itself; each returns the DOS-style result code of
// that operation (0 = success), and a failed operation leaves nothing behind
// that a later, unrelated operation would see.
//
// Result codes: those of host/file_results.h, which this header brings in.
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

#include "host/file_results.h"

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
// The rules of a replacing write hold (host/outputs.h): a unique, locked new
// file beside the old; a read-only or foreign file left alone with
// kAccessDenied; the mode carried over; a trusted link kept a link.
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

// The data directory of pictures and clips: --data-dir, else $QEZ_DATA, else
// data/ beside the executable, else the installed share directory.
void SetDataDir(const std::string& dir);
// name inside the data directory.
std::string DataPath(std::string_view name);
}  // namespace files
