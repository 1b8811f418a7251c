#include "host/progress.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "host/messages.h"
#include "host/progress_file.h"
#include "host/trace.h"

namespace progress {
namespace {
using namespace file;  // the record's own SQLite file

Limits limits;

constexpr const char* kInsert =
    "INSERT INTO answers(at, activity, kind, right, took_ms, child, level) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";

struct RecordState {
  std::string path;      // the name the run was given
  std::string resolved;  // the file it led to when opened
  dev_t device = 0;      // and that file's identity, to notice it gone
  ino_t inode = 0;
  Connection connection;
  sqlite3_stmt* insert = nullptr;
  std::string reported;  // the record the one line on stderr was written for
  uint64_t writes = 0;
} state;

void CloseDatabase() {
  sqlite3_finalize(state.insert);
  state.insert = nullptr;
  Close(state.connection);
}

void ReportOnce(const std::string& why) {
  if (state.reported == state.path) return;
  state.reported = state.path;
  messages::Complain("answers are not being recorded in %s: %s", state.path.c_str(), why.c_str());
}

// Makes the folders leading to path; those that cannot be made show up when
// the file is opened.
void MakeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
}

// Opens the record for writing once it is judged one: WAL, so a reader or a
// second writer never blocks for long and a kill leaves the last committed
// answer intact; synchronous=NORMAL, so an answer costs no flush to the disk
// (a power cut may lose the last few answers, never the file). busy tells a
// second program that held the file too long from a file that cannot be a
// record.
bool OpenForWriting(std::string& error, bool& busy) {
  busy = false;
  MakeParentFolders(state.path);
  bool exists = false;
  if (!ResolveRecord(state.path, state.resolved, exists, error)) return false;
  Connection& c = state.connection;
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  if (!Open(state.resolved, flags, CurrentLimits().write_steps, c, error)) return false;
  const Judgement j = Judge(c);
  bool ok = IsRecord(j);
  if (!ok) error = j.why;
  if (ok) sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  ok = ok && Exec(c, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error);
  if (ok && NeedsMaking(j)) ok = MakeCurrent(c, error);
  ok = ok && sqlite3_prepare_v3(c.db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &state.insert,
                                nullptr) == SQLITE_OK;
  struct stat st;
  ok = ok && ::stat(state.resolved.c_str(), &st) == 0;
  if (!ok) {
    if (error.empty()) error = ErrorOf(c);
    busy = IsBusy(c);
    CloseDatabase();
    return false;
  }
  state.device = st.st_dev;
  state.inode = st.st_ino;
  return true;
}

// The file opened is still the one the name leads to.
bool StillUnderItsName() {
  struct stat st;
  return ::stat(state.path.c_str(), &st) == 0 && st.st_dev == state.device &&
         st.st_ino == state.inode;
}

// Where the record open now stands, found by its identity among the
// program's own open files; empty when it was removed (or where the system
// cannot tell).
std::string WhereTheRecordWent() {
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return "";
  std::string where;
  while (const dirent* entry = ::readdir(fds)) {
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    struct stat st;
    if (::stat(link.c_str(), &st) != 0 || st.st_dev != state.device || st.st_ino != state.inode ||
        st.st_nlink == 0)
      continue;
    char to[4096];
    const ssize_t n = ::readlink(link.c_str(), to, sizeof to - 1);
    if (n > 0) where.assign(to, static_cast<size_t>(n));
    break;
  }
  ::closedir(fds);
  return where;
}

// The record was removed or renamed: its connection is closed (SQLite writes
// nothing into a file moved under it, so answers still in its log stay
// there), and the log and index left under the name are taken away, so a new
// record starts clean there: the log goes with a renamed record, which then
// holds every answer, and is removed with a removed one.
void LetGoOfMovedRecord() {
  const std::string moved_to = WhereTheRecordWent();
  CloseDatabase();
  if (!Exists(state.resolved)) {
    struct stat st;
    for (const char* tail : {"-wal", "-shm"}) {
      const std::string stale = state.resolved + tail;
      if (::lstat(stale.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      const std::string beside = moved_to + tail;
      if (std::string(tail) == "-wal" && !moved_to.empty() && !Exists(beside) &&
          std::rename(stale.c_str(), beside.c_str()) == 0)
        continue;
      ::unlink(stale.c_str());
    }
  }
  messages::Complain("the record %s was removed or renamed; answers go on in a new one there",
                     state.path.c_str());
}

struct Row {
  char activity;
  Kind kind;
  bool right;
  uint32_t took_ms;
  int child, level;
};

bool Insert(const Row& row, std::string& error) {
  sqlite3_stmt* s = state.insert;
  const char key[1] = {row.activity};
  sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(std::time(nullptr)));
  sqlite3_bind_text(s, 2, key, 1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 3, static_cast<int>(row.kind));
  sqlite3_bind_int(s, 4, row.right ? 1 : 0);
  sqlite3_bind_int64(s, 5, row.took_ms);
  sqlite3_bind_int(s, 6, row.child);
  sqlite3_bind_int(s, 7, row.level);
  Arm(state.connection);
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc == SQLITE_DONE) return ++state.writes, true;
  error = ErrorOf(state.connection);
  return false;
}

void Lose(char activity, const std::string& why) {
  ReportOnce(why);
  trace::Event("progress lost %c", activity);
}

}  // namespace

void SetLimits(const Limits& new_limits) {
  limits = new_limits;
}

const Limits& CurrentLimits() {
  return limits;
}

void Start(const std::string& path) {
  Stop();
  state.path = path;
  if (path.empty()) return;
  std::string error;
  bool busy = false;
  // A second program making the file at this moment loses no answer: the
  // first answer opens it again.
  if (!OpenForWriting(error, busy) && !busy) ReportOnce(error);
}

void Stop() {
  CloseDatabase();
  state.path.clear();
}

uint64_t WriteCount() {
  return state.writes;
}

const std::string& RecordFile() {
  return state.path;
}

void Record(char activity, Kind kind, bool right, uint32_t took_ms, int child, int level) {
  if (state.path.empty()) return;
  const Row row{activity, kind, right, took_ms, child, level};
  std::string error;
  bool busy = false;
  if (state.connection.db && !StillUnderItsName()) LetGoOfMovedRecord();
  // A file that could not be opened before (a full disk since freed, a folder
  // made writable) is tried again for every answer.
  if (!state.connection.db && !OpenForWriting(error, busy)) return Lose(activity, error);
  if (Insert(row, error)) return;
  // A table gone or a file broken under us is opened anew and the answer tried
  // once more; a second program holding the file, or an answer stopped for its
  // steps, is not tried again.
  const int code = sqlite3_errcode(state.connection.db);
  if ((code & 0xff) != SQLITE_BUSY && code != SQLITE_INTERRUPT) {
    CloseDatabase();
    if (OpenForWriting(error, busy) && Insert(row, error)) return;
  }
  Lose(activity, error);
}

bool Clear(const std::string& path, std::string& error) {
  if (path == state.path && state.connection.db && !StillUnderItsName()) LetGoOfMovedRecord();
  Connection own;
  const bool current = path == state.path && state.connection.db;
  Connection& c = current ? state.connection : own;
  if (!current) {
    std::string resolved;
    bool exists = false;
    if (!ResolveRecord(path, resolved, exists, error)) return false;
    if (!exists) return true;  // nothing to clear
    if (!Open(resolved, SQLITE_OPEN_READWRITE, CurrentLimits().write_steps, own, error))
      return false;
    const Judgement j = Judge(own);
    if (!IsRecord(j)) {
      error = j.why;
      Close(own);
      return false;
    }
    if (j.verdict == Verdict::kEmpty) return Close(own), true;
    sqlite3_db_config(own.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }
  // secure_delete overwrites the rows' pages; the checkpoint and VACUUM leave
  // no old page in the log or the free list either.
  const bool ok = Exec(c, "PRAGMA secure_delete=ON; DELETE FROM answers;", error) &&
                  Exec(c, "VACUUM; PRAGMA wal_checkpoint(TRUNCATE);", error);
  if (!current) Close(own);
  ++state.writes;
  return ok;
}

}  // namespace progress
