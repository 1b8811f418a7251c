/*
 * Reads a record back into entries without writing to it. ReadAll resolves the name, chooses
 * between opening the file read-only, opening it as immutable and opening a private copy, and
 * hands the connection to ReadRows, which judges the file before it selects anything. ReadImage
 * brings bytes from memory to the same ReadRows, and ReadAnswers filters what ReadAll returns. A
 * read that fails midway returns false but leaves the rows already read in the entries.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/links.h"
#include "host/progress.h"
#include "host/progress_file.h"

namespace progress {
namespace {
using namespace file;

// Reads the newest rows in the order they were written (no sort in SQLite,
// so the steps are bounded by the rows read), then orders them by time.
bool ReadRows(Connection& c, std::vector<Entry>& entries, std::string& error) {
  const Judgement j = Judge(c);
  if (j.verdict == Verdict::kEmpty) return true;
  if (j.verdict != Verdict::kRecord) return error = j.why, false;
  sqlite3_stmt* s = nullptr;
  Arm(c);
  // A record of the first version holds one child's answers at the one level.
  const char* select = j.version >= 2 ? "SELECT at, activity, kind, right, took_ms, child, level "
                                        "FROM answers ORDER BY rowid DESC LIMIT ?1"
                                      : "SELECT at, activity, kind, right, took_ms, 0, 2 "
                                        "FROM answers ORDER BY rowid DESC LIMIT ?1";
  bool ok = sqlite3_prepare_v2(c.db, select, -1, &s, nullptr) == SQLITE_OK;
  if (ok) sqlite3_bind_int64(s, 1, CurrentLimits().report_rows);
  int rc = SQLITE_ROW;
  while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const int64_t kind = sqlite3_column_int64(s, 2);
    if (kind < 0 || kind > static_cast<int>(Kind::kGame)) continue;  // a later program's row
    Entry e;
    e.at_s = std::clamp<int64_t>(sqlite3_column_int64(s, 0), 0, kLatestAt_s);
    const unsigned char* key = sqlite3_column_text(s, 1);
    // A null or empty key reads as '?'.
    e.activity = key && key[0] ? static_cast<char>(key[0]) : '?';
    e.kind = static_cast<Kind>(kind);
    e.right = sqlite3_column_int64(s, 3) != 0;
    // Clamped before the cast, which would otherwise wrap: -5 becomes 0 and 5000000000 becomes
    // 4294967295.
    e.took_ms =
        static_cast<uint32_t>(std::clamp<int64_t>(sqlite3_column_int64(s, 4), 0, UINT32_MAX));
    const int64_t child = sqlite3_column_int64(s, 5), level = sqlite3_column_int64(s, 6);
    // A value out of range leaves the default of Entry: child 49 reads as 0, level 7 as 2.
    if (child >= kFirstChild && child <= kLastChild) e.child = static_cast<int>(child);
    if (level >= kFirstLevel && level <= kLastLevel) e.level = static_cast<int>(level);
    entries.push_back(e);
  }
  // The loop also ends when the step budget runs out or the file is busy or broken; only
  // SQLITE_DONE means every selected row was seen.
  if (ok && rc != SQLITE_DONE) ok = false;
  if (!ok) error = ErrorOf(c);
  sqlite3_finalize(s);
  // The rows came newest first, so reversing restores the order of writing, which the stable sort
  // keeps for equal times. Rows written at 10, 20a, 20b, 15 arrive as 15, 20b, 20a, 10 and end as
  // 10, 15, 20a, 20b.
  std::reverse(entries.begin(), entries.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.at_s < b.at_s; });
  return ok;
}

// name as an SQLite URI's path.
std::string UriOf(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char ch : path) {
    // In a URI '?' and '#' would end the path and '%' starts an escape, so a space becomes %20 and
    // a '?' %3F.
    if (ch == '?' || ch == '#' || ch == '%' || ch <= ' ' || ch >= 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", ch);
      uri += hex;
    } else {
      uri += static_cast<char>(ch);
    }
  }
  return uri;
}

// Whether a reader could make the lock index and log SQLite makes beside a
// record it reads.
bool CanWriteBeside(const std::string& resolved) {
  if (::access(files::FolderOf(resolved).c_str(), W_OK | X_OK) != 0) return false;
  const std::string shm = resolved + "-shm";
  return !Exists(shm) || ::access(shm.c_str(), R_OK | W_OK) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
  int16_t result = 0;
  const int in = files::OpenRegular(from, O_RDONLY | O_NOFOLLOW, result);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = out >= 0;
  char buffer[1 << 16];
  // A read of 0 bytes is the end of the file; a read error or a short write fails the copy.
  for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;)
    ok = n > 0 && ::write(out, buffer, static_cast<size_t>(n)) == n;
  ::close(in);
  // close stands before ok so the descriptor is released after a failed copy too.
  if (out >= 0) ok = ::close(out) == 0 && ok;
  return ok;
}

// A private copy of a record and its log in a folder of the reader's own,
// removed with the object.
struct PrivateCopy {
  std::string folder, file;
  ~PrivateCopy() {
    if (folder.empty()) return;
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) ::unlink((file + tail).c_str());
    ::rmdir(folder.c_str());
  }
  bool Make(const std::string& resolved) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/qez-record-XXXXXX";
    if (!::mkdtemp(name.data())) return false;
    // Set only once mkdtemp has filled in the name, and before copying, so the destructor also
    // removes a half-made copy.
    folder = name;
    file = folder + "/record.sqlite";
    return CopyFile(resolved, file) && CopyFile(resolved + "-wal", file + "-wal");
  }
};

}  // namespace

bool ReadAll(const std::string& path, std::vector<Entry>& entries, std::string& error,
             bool* missing) {
  entries.clear();
  error.clear();
  if (missing) *missing = false;
  std::string resolved;
  bool exists = false;
  if (!ResolveRecord(path, resolved, exists, error)) {
    // A missing folder on the way is a record not made yet.
    const bool absent = !Exists(path) && !Exists(files::FolderOf(path));
    if (absent && missing) *missing = true;
    if (absent) error.clear();
    return absent;
  }
  if (!exists) {
    if (missing) *missing = true;
    return true;
  }
  PrivateCopy copy;
  std::string name = UriOf(resolved) + "?mode=ro";
  int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  if (!CanWriteBeside(resolved)) {
    // An immutable file is read without its log, so this way is taken only when there is no -wal
    // whose answers would be missed.
    if (!Exists(resolved + "-wal")) {
      name = UriOf(resolved) + "?immutable=1";
    } else if (copy.Make(resolved)) {
      name = copy.file;
      // SQLite must be able to make the lock index beside the copy; without the URI flag the name
      // is a plain path and needs no escaping.
      flags = SQLITE_OPEN_READWRITE;
    } else {
      error = "it could not be copied to be read";
      return false;
    }
  }
  Connection c;
  if (!Open(name, flags, CurrentLimits().read_steps, c, error)) return false;
  // Replaces the shorter wait set by Open.
  sqlite3_busy_timeout(c.db, 1000);
  const bool ok = ReadRows(c, entries, error);
  Close(c);
  return ok;
}

bool ReadImage(std::string_view image, std::vector<Entry>& entries, std::string& error) {
  entries.clear();
  error.clear();
  Connection c;
  if (!Open(":memory:", SQLITE_OPEN_READWRITE, CurrentLimits().read_steps, c, error)) return false;
  // At least one byte is asked for, because sqlite3_malloc64 returns null for 0 and an empty image
  // would look like a failed allocation.
  auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size() ? image.size() : 1));
  if (bytes && !image.empty()) std::memcpy(bytes, image.data(), image.size());
  // FREEONCLOSE hands bytes to SQLite, which frees them even when sqlite3_deserialize fails, so
  // they are not freed here.
  const bool ok = bytes &&
                  sqlite3_deserialize(
                      c.db, "main", bytes, static_cast<sqlite3_int64>(image.size()),
                      static_cast<sqlite3_int64>(image.size()),
                      SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK &&
                  ReadRows(c, entries, error);
  if (!ok && error.empty()) error = ErrorOf(c);
  Close(c);
  return ok;
}

bool ReadAnswers(const std::string& path, std::vector<Answer>& answers, std::string& error) {
  answers.clear();
  std::vector<Entry> entries;
  const bool ok = ReadAll(path, entries, error);
  for (const Entry& e : entries)
    if (e.kind == Kind::kAnswer) answers.push_back({e.child, e.activity, e.level, e.right, e.at_s});
  return ok;
}

}  // namespace progress
