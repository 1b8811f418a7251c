// The result codes of every file operation, DOS's numbers (0 = success): the
// platform's files return them as the program expects, and the host's rules
// for links and outputs beneath them return the same.
//
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 32 sharing violation, 100 disk read error, 101 disk write error, 103 file
// not open.
#pragma once

#include <cstdint>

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

// The result code of a failed system call's errno; `otherwise` for an errno
// that has none of its own.
int16_t ResultOfErrno(int err, int16_t otherwise);

// What a result code means, for a message.
const char* ResultText(int16_t result);
}  // namespace files
