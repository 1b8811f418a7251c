#include "platform/progress.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace progress {
namespace {

// In one write transaction, so a second program starting at the same moment
// waits for the table instead of racing to make it.
constexpr const char* kSchema =
    "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS answers("
    " at INTEGER NOT NULL,"        // seconds since 1970, UTC
    " activity TEXT NOT NULL,"     // the menu key
    " kind INTEGER NOT NULL,"      // 0 answer, 1 find, 2 game
    " right INTEGER NOT NULL,"     // 1 right, 0 wrong
    " took_ms INTEGER NOT NULL);"  // from the question to the choice
    " COMMIT";

constexpr const char* kInsert =
    "INSERT INTO answers(at, activity, kind, right, took_ms) VALUES(?1, ?2, ?3, ?4, ?5)";

struct RecordState {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  bool reported = false;  // the one line on stderr has been written
  uint64_t writes = 0;
} state;

void CloseDatabase() {
  sqlite3_finalize(state.insert);
  state.insert = nullptr;
  sqlite3_close_v2(state.db);
  state.db = nullptr;
}

void ReportOnce(const std::string& why) {
  if (state.reported) return;
  state.reported = true;
  std::fprintf(stderr, "qez: answers are not being recorded in %s: %s\n", state.path.c_str(),
               why.c_str());
}

// Makes the folders leading to path; those that cannot be made show up when
// the file is opened.
void MakeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

// A program killed between creating the file and committing its table leaves
// a database with nothing in it: an empty record, not a broken one.
bool HoldsNoTable(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  const bool none =
      sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master LIMIT 1", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_DONE;
  sqlite3_finalize(s);
  return none;
}

// Opens the record for writing: WAL, so a reader or a second writer never
// blocks for long and a kill leaves the last committed answer intact;
// synchronous=NORMAL, so an answer costs no flush to the disk (a power cut may
// lose the last few answers, never the file). busy tells a second program that
// held the file too long from a file that cannot be a record.
bool OpenForWriting(std::string& error, bool& busy) {
  busy = false;
  MakeParentFolders(state.path);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(state.path.c_str(), &state.db, flags, nullptr) != SQLITE_OK) {
    error = state.db ? sqlite3_errmsg(state.db) : "out of memory";
    CloseDatabase();
    return false;
  }
  sqlite3_busy_timeout(state.db, kBusyWaitMs);
  if (!Exec(state.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error) ||
      !Exec(state.db, kSchema, error) ||
      sqlite3_prepare_v3(state.db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &state.insert,
                         nullptr) != SQLITE_OK) {
    if (error.empty()) error = sqlite3_errmsg(state.db);
    busy = (sqlite3_errcode(state.db) & 0xff) == SQLITE_BUSY;
    CloseDatabase();
    return false;
  }
  return true;
}

bool Insert(char activity, Kind kind, bool right, uint32_t took_ms, std::string& error) {
  sqlite3_stmt* s = state.insert;
  const char key[1] = {activity};
  sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(std::time(nullptr)));
  sqlite3_bind_text(s, 2, key, 1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 3, static_cast<int>(kind));
  sqlite3_bind_int(s, 4, right ? 1 : 0);
  sqlite3_bind_int64(s, 5, took_ms);
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc == SQLITE_DONE) return ++state.writes, true;
  error = sqlite3_errmsg(state.db);
  return false;
}

}  // namespace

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
  // A file that could not be opened before (a full disk since freed, a folder
  // made writable) is tried again for every answer.
  if (!state.db && !OpenForWriting(error, busy)) return ReportOnce(error);
  if (Insert(activity, kind, right, took_ms, error)) return;
  // A table gone or a file broken under us is opened anew and the answer tried
  // once more; a second program holding the file is not waited for again.
  if ((sqlite3_errcode(state.db) & 0xff) != SQLITE_BUSY) {
    CloseDatabase();
    if (OpenForWriting(error, busy) && Insert(activity, kind, right, took_ms, error)) return;
  }
  ReportOnce(error);
}

bool Clear(const std::string& path, std::string& error) {
  sqlite3* db = state.db;
  if (!db || path != state.path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // nothing to clear
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close_v2(db);
      return false;
    }
    sqlite3_busy_timeout(db, kBusyWaitMs);
  }
  // secure_delete overwrites the rows' pages; the checkpoint and VACUUM leave
  // no old page in the log or the free list either.
  const bool ok = (db != state.db && HoldsNoTable(db)) ||
                  (Exec(db, "PRAGMA secure_delete=ON; DELETE FROM answers;", error) &&
                   Exec(db, "VACUUM; PRAGMA wal_checkpoint(TRUNCATE);", error));
  if (db != state.db) sqlite3_close_v2(db);
  ++state.writes;
  return ok;
}

bool ReadAll(const std::string& path, std::vector<Entry>& entries, std::string& error) {
  entries.clear();
  error.clear();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  sqlite3_stmt* s = nullptr;
  if (ok) {
    sqlite3_busy_timeout(db, 1000);
    ok = sqlite3_prepare_v2(db,
                            "SELECT at, activity, kind, right, took_ms FROM answers "
                            "ORDER BY at, rowid",
                            -1, &s, nullptr) == SQLITE_OK;
    if (!ok) error = sqlite3_errmsg(db);
    if (!ok && HoldsNoTable(db)) {
      sqlite3_close_v2(db);
      return true;
    }
  }
  int rc = SQLITE_ROW;
  while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const int kind = sqlite3_column_int(s, 2);
    if (kind < 0 || kind > static_cast<int>(Kind::kGame)) continue;  // a later program's row
    Entry e;
    e.at_s = sqlite3_column_int64(s, 0);
    const unsigned char* key = sqlite3_column_text(s, 1);
    e.activity = key ? static_cast<char>(key[0]) : '?';
    e.kind = static_cast<Kind>(kind);
    e.right = sqlite3_column_int(s, 3) != 0;
    const sqlite3_int64 took = sqlite3_column_int64(s, 4);
    e.took_ms = took < 0 ? 0 : static_cast<uint32_t>(took > UINT32_MAX ? UINT32_MAX : took);
    entries.push_back(e);
  }
  if (ok && rc != SQLITE_DONE) ok = false;
  if (!ok && error.empty()) error = db ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_finalize(s);
  sqlite3_close_v2(db);
  return ok;
}

}  // namespace progress
