/*
 * Turns errno values into DOS result codes, and those codes into words for a message. Each is a
 * switch with a fallback: the caller's own code for an errno not listed, a general phrase for a
 * result not listed.
 */
#include "host/file_results.h"

#include <cerrno>

namespace files {

int16_t ResultOfErrno(int err, int16_t otherwise) {
  switch (err) {
    // A missing folder on the way gives ENOENT too, so it comes out as kFileNotFound;
    // kPathNotFound is for a name on the way that is no folder.
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:  // a socket, or a device with nothing behind it
    case ENODEV:
      return kAccessDenied;
    default:
      return otherwise;
  }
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

}  // namespace files
