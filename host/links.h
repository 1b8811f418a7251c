// What a name leads to, judged before a file is opened or replaced: only
// regular files are opened, and a link is followed only under the kernel's own
// rule for links in shared folders. Main flow only, except OpenRegular, which
// the voice driver may call from interrupt time.
#pragma once

#include <cstdint>
#include <string>

namespace files {
// The folder a path names its file in: "." for a bare name, "/" at the root.
std::string FolderOf(const std::string& path);

// Opens name with the open(2) flags given (O_CLOEXEC added) without waiting
// on a FIFO or a device; anything but a regular file is closed again and
// refused with kAccessDenied. Returns the descriptor, or -1 with the result.
int OpenRegular(const std::string& name, int flags, int16_t& result);

// The file name leads to under the link rule of a replacing write
// (host/outputs.h): every link on the way (of the name, of a folder on its
// path, of a link's target) is followed only when it is the user's or belongs
// to the owner of the folder it stands in. resolved is an absolute path
// without links. kAccessDenied for another user's link, kFileNotFound or
// kPathNotFound when a part of the path (the last one too) is missing,
// kPathNotFound beyond 40 links.
int16_t ResolveTrusted(const std::string& name, std::string& resolved);
}  // namespace files
