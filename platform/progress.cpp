#include "platform/progress.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "host/links.h"
#include "host/trace.h"
#include "platform/files.h"
#include "platform/program.h"

namespace progress {
namespace {

// "qezR": the application id of every record this program makes.
constexpr int32_t kApplicationId = 0x71657a52;

// The versions of the record, oldest first: the table as SQLite keeps its
// text once the version's upgrade has run, and the upgrade from the version
// before (run in one write transaction with the new user_version, right after
// the file is judged a record of an earlier version). A new version (columns
// for the child or the level, say) is one more line here; a new record is made
// as version 1 and upgraded, so every record of a version has the same text.
struct RecordVersion {
  int version;
  const char* table_sql;
  const char* upgrade_sql;  // from the version before; nullptr for the first
};
constexpr RecordVersion kVersions[] = {
    {1,
     "CREATE TABLE answers("
     " at INTEGER NOT NULL,"        // seconds since 1970, UTC
     " activity TEXT NOT NULL,"     // the menu key
     " kind INTEGER NOT NULL,"      // 0 answer, 1 find, 2 game
     " right INTEGER NOT NULL,"     // 1 right, 0 wrong
     " took_ms INTEGER NOT NULL)",  // from the question to the choice
     nullptr},
};
constexpr int kVersion = std::size(kVersions);

constexpr const char* kInsert =
    "INSERT INTO answers(at, activity, kind, right, took_ms) VALUES(?1, ?2, ?3, ?4, ?5)";

// The progress handler is called every kStepsPerTick steps of a statement.
constexpr int kStepsPerTick = 1000;
// No value in a record is longer than a menu key; a file's longer ones are
// refused instead of read into memory.
constexpr int kMaxValueBytes = 1 << 16;

Limits limits;

// One connection with its step budget: every statement is armed before it
// runs, and the handler stops it once it has spent max_ticks.
struct Connection {
  sqlite3* db = nullptr;
  uint64_t ticks = 0, max_ticks = 0;
  uint64_t budget_steps = 0;
};

int OnProgress(void* connection) {
  Connection& c = *static_cast<Connection*>(connection);
  return ++c.ticks > c.max_ticks ? 1 : 0;
}

void Arm(Connection& c) {
  c.ticks = 0;
  c.max_ticks = c.budget_steps / kStepsPerTick;
}

std::string ErrorOf(const Connection& c) {
  if (!c.db) return "out of memory";
  if (sqlite3_errcode(c.db) == SQLITE_INTERRUPT)
    return "stopped after " + std::to_string(c.budget_steps) + " steps";
  return sqlite3_errmsg(c.db);
}

bool IsBusy(const Connection& c) {
  return c.db && (sqlite3_errcode(c.db) & 0xff) == SQLITE_BUSY;
}

void Close(Connection& c) {
  sqlite3_close_v2(c.db);
  c.db = nullptr;
}

// Opens name (a path, or a URI when uri) with SQLite's defensive settings: a
// file cannot change what the program's statements do (no triggers, no views,
// no functions its schema asks for, no writable schema), and until the file
// is judged a record, closing it writes nothing (no checkpoint of its log).
bool Open(const std::string& name, int flags, uint64_t budget_steps, Connection& c,
          std::string& error) {
  c.budget_steps = budget_steps;
  if (sqlite3_open_v2(name.c_str(), &c.db, flags | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
    error = ErrorOf(c);
    Close(c);
    return false;
  }
  sqlite3* db = c.db;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_progress_handler(db, kStepsPerTick, OnProgress, &c);
  sqlite3_busy_timeout(db, kBusyWaitMs);
  return true;
}

bool Exec(Connection& c, const char* sql, std::string& error) {
  Arm(c);
  char* message = nullptr;
  if (sqlite3_exec(c.db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = sqlite3_errcode(c.db) == SQLITE_INTERRUPT || !message ? ErrorOf(c) : message;
  sqlite3_free(message);
  return false;
}

// The first column of the first row of sql as a number.
bool QueryInt(Connection& c, const char* sql, int64_t& value, std::string& error) {
  sqlite3_stmt* s = nullptr;
  Arm(c);
  bool ok = sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr) == SQLITE_OK;
  int rc = ok ? sqlite3_step(s) : SQLITE_ERROR;
  ok = ok && rc == SQLITE_ROW;
  if (ok) value = sqlite3_column_int64(s, 0);
  if (!ok) error = ErrorOf(c);
  sqlite3_finalize(s);
  return ok;
}

// ---- what a file is ----

enum class Verdict : uint8_t {
  kEmpty,    // no table yet: a record about to be made
  kRecord,   // a record of version `version`
  kForeign,  // another program's file, or anything this program never made
  kLater,    // a record of a later version of this program
  kUnread,   // could not be read (busy, broken, not a database)
};

struct Judgement {
  Verdict verdict = Verdict::kUnread;
  int version = 0;
  bool stamped = false;
  std::string why;
};

const char* const kNotARecord = "it is not a record of answers (it is left as it is)";

// Reads what the file holds (the stamps and what its schema names) and
// writes nothing.
Judgement Judge(Connection& c) {
  Judgement j;
  int64_t application_id = 0, user_version = 0;
  if (!QueryInt(c, "PRAGMA application_id", application_id, j.why) ||
      !QueryInt(c, "PRAGMA user_version", user_version, j.why))
    return j;
  sqlite3_stmt* s = nullptr;
  Arm(c);
  int objects = 0;
  bool ours = true;
  const bool prepared =
      sqlite3_prepare_v2(c.db, "SELECT type, name, tbl_name, sql FROM sqlite_schema LIMIT 2", -1,
                         &s, nullptr) == SQLITE_OK;
  int rc = prepared ? SQLITE_ROW : SQLITE_ERROR;
  const bool stamped = application_id == kApplicationId;
  j.stamped = stamped;
  j.version = stamped ? static_cast<int>(std::clamp<int64_t>(user_version, -1, 1 << 20))
              : application_id == 0 && user_version == 0 ? 1
                                                         : -1;
  while (prepared && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    ++objects;
    const auto text = [&](int column) {
      const unsigned char* t = sqlite3_column_text(s, column);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    ours = ours && j.version >= 1 && j.version <= kVersion && text(0) == "table" &&
           text(1) == "answers" && text(2) == "answers" &&
           text(3) == kVersions[j.version - 1].table_sql;
  }
  if (rc != SQLITE_DONE) {
    j.why = ErrorOf(c);
    sqlite3_finalize(s);
    return j;
  }
  sqlite3_finalize(s);
  if (application_id != 0 && !stamped) {
    j.verdict = Verdict::kForeign;
  } else if (stamped && j.version > kVersion) {
    j.verdict = Verdict::kLater;
    j.why = "it was made by a later version of qez (it is left as it is)";
    return j;
  } else if (objects == 0) {
    j.verdict = Verdict::kEmpty;
  } else {
    j.verdict = objects == 1 && ours ? Verdict::kRecord : Verdict::kForeign;
  }
  if (j.verdict == Verdict::kForeign) j.why = kNotARecord;
  return j;
}

bool IsRecord(const Judgement& j) {
  return j.verdict == Verdict::kEmpty || j.verdict == Verdict::kRecord;
}

// Makes the table of an empty file, stamps an unstamped one and upgrades an
// earlier version's, in one write transaction judged again inside it, so a
// second program starting at the same moment waits for the table instead of
// racing to make it.
bool MakeCurrent(Connection& c, std::string& error) {
  if (!Exec(c, "BEGIN IMMEDIATE", error)) return false;
  const Judgement j = Judge(c);
  bool ok = IsRecord(j);
  if (!ok) error = j.why;
  int version = j.verdict == Verdict::kEmpty ? 0 : j.version;
  if (ok && version == 0) ok = Exec(c, kVersions[0].table_sql, error), version = 1;
  for (; ok && version < kVersion; ++version) ok = Exec(c, kVersions[version].upgrade_sql, error);
  const std::string stamp = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(kVersion);
  ok = ok && Exec(c, stamp.c_str(), error) && Exec(c, "COMMIT", error);
  if (!ok) {
    std::string ignored;
    Exec(c, "ROLLBACK", ignored);
  }
  return ok;
}

// ---- the file under its name ----

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The file name leads to, as set.dat's writes find theirs, and whether it
// exists. It and its companions must be regular files or missing.
bool ResolveRecord(const std::string& name, std::string& resolved, bool& exists,
                   std::string& error) {
  struct stat st;
  int16_t result = 0;
  if (::lstat(name.c_str(), &st) == 0) {
    result = files::ResolveTrusted(name, resolved);
  } else if (errno == ENOENT) {
    const size_t slash = name.find_last_of('/');
    result = files::ResolveTrusted(FolderOf(name), resolved);
    resolved +=
        (resolved == "/" ? "" : "/") + name.substr(slash == std::string::npos ? 0 : slash + 1);
  } else {
    error = std::strerror(errno);
    return false;
  }
  if (result != 0) {
    error = result == files::kAccessDenied
                ? "its name leads through another user's link, which is not followed"
                : "its name leads to no folder or file (a missing folder or a link to nothing)";
    return false;
  }
  exists = ::lstat(resolved.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return error = std::strerror(errno), false;
  if (exists && !S_ISREG(st.st_mode))
    return error = "it is not a regular file (a device, a FIFO or a folder is never a record)",
           false;
  for (const char* tail : kCompanions) {
    if (::lstat((resolved + tail).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      error = std::string("its ") + tail + " is not a regular file";
      return false;
    }
  }
  return true;
}

// ---- the record being written ----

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
  program::Complain("answers are not being recorded in %s: %s", state.path.c_str(), why.c_str());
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
  if (!Open(state.resolved, flags, limits.write_steps, c, error)) return false;
  const Judgement j = Judge(c);
  bool ok = IsRecord(j);
  if (!ok) error = j.why;
  if (ok) sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  ok = ok && Exec(c, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error);
  if (ok && (j.verdict == Verdict::kEmpty || !j.stamped || j.version < kVersion))
    ok = MakeCurrent(c, error);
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
  program::Complain("the record %s was removed or renamed; answers go on in a new one there",
                    state.path.c_str());
}

bool Insert(char activity, Kind kind, bool right, uint32_t took_ms, std::string& error) {
  sqlite3_stmt* s = state.insert;
  const char key[1] = {activity};
  sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(std::time(nullptr)));
  sqlite3_bind_text(s, 2, key, 1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 3, static_cast<int>(kind));
  sqlite3_bind_int(s, 4, right ? 1 : 0);
  sqlite3_bind_int64(s, 5, took_ms);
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

// ---- reading ----

// Reads the newest rows in the order they were written (no sort in SQLite,
// so the steps are bounded by the rows read), then orders them by time.
bool ReadRows(Connection& c, std::vector<Entry>& entries, std::string& error) {
  const Judgement j = Judge(c);
  if (j.verdict == Verdict::kEmpty) return true;
  if (j.verdict != Verdict::kRecord) return error = j.why, false;
  sqlite3_stmt* s = nullptr;
  Arm(c);
  bool ok = sqlite3_prepare_v2(c.db,
                               "SELECT at, activity, kind, right, took_ms FROM answers "
                               "ORDER BY rowid DESC LIMIT ?1",
                               -1, &s, nullptr) == SQLITE_OK;
  if (ok) sqlite3_bind_int64(s, 1, limits.report_rows);
  int rc = SQLITE_ROW;
  while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const int64_t kind = sqlite3_column_int64(s, 2);
    if (kind < 0 || kind > static_cast<int>(Kind::kGame)) continue;  // a later program's row
    Entry e;
    e.at_s = std::clamp<int64_t>(sqlite3_column_int64(s, 0), 0, kLatestAt_s);
    const unsigned char* key = sqlite3_column_text(s, 1);
    e.activity = key && key[0] ? static_cast<char>(key[0]) : '?';
    e.kind = static_cast<Kind>(kind);
    e.right = sqlite3_column_int64(s, 3) != 0;
    e.took_ms =
        static_cast<uint32_t>(std::clamp<int64_t>(sqlite3_column_int64(s, 4), 0, UINT32_MAX));
    entries.push_back(e);
  }
  if (ok && rc != SQLITE_DONE) ok = false;
  if (!ok) error = ErrorOf(c);
  sqlite3_finalize(s);
  std::reverse(entries.begin(), entries.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.at_s < b.at_s; });
  return ok;
}

// name as an SQLite URI's path.
std::string UriOf(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char ch : path) {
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
  if (::access(FolderOf(resolved).c_str(), W_OK | X_OK) != 0) return false;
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
  for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;)
    ok = n > 0 && ::write(out, buffer, static_cast<size_t>(n)) == n;
  ::close(in);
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
    folder = name;
    file = folder + "/record.sqlite";
    return CopyFile(resolved, file) && CopyFile(resolved + "-wal", file + "-wal");
  }
};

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

void Record(char activity, Kind kind, bool right, uint32_t took_ms) {
  if (state.path.empty()) return;
  std::string error;
  bool busy = false;
  if (state.connection.db && !StillUnderItsName()) LetGoOfMovedRecord();
  // A file that could not be opened before (a full disk since freed, a folder
  // made writable) is tried again for every answer.
  if (!state.connection.db && !OpenForWriting(error, busy)) return Lose(activity, error);
  if (Insert(activity, kind, right, took_ms, error)) return;
  // A table gone or a file broken under us is opened anew and the answer tried
  // once more; a second program holding the file, or an answer stopped for its
  // steps, is not tried again.
  const int code = sqlite3_errcode(state.connection.db);
  if ((code & 0xff) != SQLITE_BUSY && code != SQLITE_INTERRUPT) {
    CloseDatabase();
    if (OpenForWriting(error, busy) && Insert(activity, kind, right, took_ms, error)) return;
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
    if (!Open(resolved, SQLITE_OPEN_READWRITE, limits.write_steps, own, error)) return false;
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

bool ReadAll(const std::string& path, std::vector<Entry>& entries, std::string& error,
             bool* missing) {
  entries.clear();
  error.clear();
  if (missing) *missing = false;
  std::string resolved;
  bool exists = false;
  if (!ResolveRecord(path, resolved, exists, error)) {
    // A missing folder on the way is a record not made yet.
    const bool absent = !Exists(path) && !Exists(FolderOf(path));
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
    if (!Exists(resolved + "-wal")) {
      name = UriOf(resolved) + "?immutable=1";
    } else if (copy.Make(resolved)) {
      name = copy.file;
      flags = SQLITE_OPEN_READWRITE;
    } else {
      error = "it could not be copied to be read";
      return false;
    }
  }
  Connection c;
  if (!Open(name, flags, limits.read_steps, c, error)) return false;
  sqlite3_busy_timeout(c.db, 1000);
  const bool ok = ReadRows(c, entries, error);
  Close(c);
  return ok;
}

bool ReadImage(std::string_view image, std::vector<Entry>& entries, std::string& error) {
  entries.clear();
  error.clear();
  Connection c;
  if (!Open(":memory:", SQLITE_OPEN_READWRITE, limits.read_steps, c, error)) return false;
  auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size() ? image.size() : 1));
  if (bytes && !image.empty()) std::memcpy(bytes, image.data(), image.size());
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

}  // namespace progress
