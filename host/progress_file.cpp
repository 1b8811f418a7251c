#include "host/progress_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "host/file_results.h"
#include "host/links.h"
#include "host/progress.h"

namespace progress::file {
namespace {

// "qezR": the application id of every record this program makes.
constexpr int32_t kApplicationId = 0x71657a52;

// The versions of the record, oldest first: the table as SQLite keeps its
// text once the version's upgrade has run, and the upgrade from the version
// before (run in one write transaction with the new user_version, right after
// the file is judged a record of an earlier version). A new version is one
// more line here; a new record is made as version 1 and upgraded, so every
// record of a version has the same text (SQLite adds a column's words at the
// end of the table's text).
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
    // Who played (a picture number, 0 with no children set) and at which level.
    {2,
     "CREATE TABLE answers("
     " at INTEGER NOT NULL,"
     " activity TEXT NOT NULL,"
     " kind INTEGER NOT NULL,"
     " right INTEGER NOT NULL,"
     " took_ms INTEGER NOT NULL,"
     " child INTEGER NOT NULL DEFAULT 0,"
     " level INTEGER NOT NULL DEFAULT 2)",
     "ALTER TABLE answers ADD COLUMN child INTEGER NOT NULL DEFAULT 0;"
     "ALTER TABLE answers ADD COLUMN level INTEGER NOT NULL DEFAULT 2"},
};
constexpr int kVersion = std::size(kVersions);

// The progress handler is called every kStepsPerTick steps of a statement.
constexpr int kStepsPerTick = 1000;
// No value in a record is longer than a menu key; a file's longer ones are
// refused instead of read into memory.
constexpr int kMaxValueBytes = 1 << 16;

// The files SQLite keeps beside a record.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

const char* const kNotARecord = "it is not a record of answers (it is left as it is)";

int OnProgress(void* connection) {
  Connection& c = *static_cast<Connection*>(connection);
  return ++c.ticks > c.max_ticks ? 1 : 0;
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

}  // namespace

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
  sqlite3_busy_timeout(db, progress::kBusyWaitMs);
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

bool NeedsMaking(const Judgement& j) {
  return j.verdict == Verdict::kEmpty || !j.stamped || j.version < kVersion;
}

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

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool ResolveRecord(const std::string& name, std::string& resolved, bool& exists,
                   std::string& error) {
  struct stat st;
  int16_t result = 0;
  if (::lstat(name.c_str(), &st) == 0) {
    result = files::ResolveTrusted(name, resolved);
  } else if (errno == ENOENT) {
    const size_t slash = name.find_last_of('/');
    result = files::ResolveTrusted(files::FolderOf(name), resolved);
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

}  // namespace progress::file
