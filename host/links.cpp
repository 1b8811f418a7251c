#include "host/links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/file_results.h"

namespace {
// The kernel's own rule for links in shared folders: a link is trusted when
// it is the user's or belongs to whoever owns the folder it stands in.
// Anyone else's link could point at any file the user may write.
bool MayFollowLink(const std::string& name, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat folder;
  return ::stat(files::FolderOf(name).c_str(), &folder) == 0 && folder.st_uid == link.st_uid;
}
}  // namespace

namespace files {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int OpenRegular(const std::string& name, int flags, int16_t& result) {
  int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result = ResultOfErrno(errno, kFileNotFound);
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

// The file a link leads to, every link met on the way judged as the first:
// the user's own link to one planted in a shared folder, or to a path through
// a planted link to a folder, must not reach the planter's target. The path
// is walked a name at a time, as the kernel walks it.
int16_t ResolveTrusted(const std::string& name, std::string& resolved) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  std::string done;              // the physical path walked so far
  if (name[0] != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return ResultOfErrno(errno, files::kPathNotFound);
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
    if (::lstat(next.c_str(), &st) != 0) return ResultOfErrno(errno, files::kPathNotFound);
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
