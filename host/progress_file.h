// Inside the record (host/progress.h): its SQLite file, opened with the
// program's defensive settings and a budget of steps, judged before anything
// is written to it, and found under its name. For the record's own files
// (writing answers, reading them for the report) and no one else.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace progress::file {

// One connection with its step budget: every statement is armed before it
// runs, and the handler stops it once it has spent max_ticks.
struct Connection {
  sqlite3* db = nullptr;
  uint64_t ticks = 0, max_ticks = 0;
  uint64_t budget_steps = 0;
};

// Opens name (a path, or a URI when uri) with SQLite's defensive settings: a
// file cannot change what the program's statements do (no triggers, no views,
// no functions its schema asks for, no writable schema), and until the file
// is judged a record, closing it writes nothing (no checkpoint of its log).
bool Open(const std::string& name, int flags, uint64_t budget_steps, Connection& c,
          std::string& error);
void Close(Connection& c);
// Gives the next statement the connection's whole budget.
void Arm(Connection& c);
// Runs sql (armed); false with SQLite's message.
bool Exec(Connection& c, const char* sql, std::string& error);
// The last failure, said for a message.
std::string ErrorOf(const Connection& c);
// Whether it failed because another program held the file.
bool IsBusy(const Connection& c);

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

// Reads what the file holds (the stamps and what its schema names) and
// writes nothing.
Judgement Judge(Connection& c);
// An empty file or a record of this version or an earlier one.
bool IsRecord(const Judgement& j);
// Whether a record must be made, stamped or upgraded before answers go in.
bool NeedsMaking(const Judgement& j);
// Makes the table of an empty file, stamps an unstamped one and upgrades an
// earlier version's, in one write transaction judged again inside it, so a
// second program starting at the same moment waits for the table instead of
// racing to make it.
bool MakeCurrent(Connection& c, std::string& error);

// ---- the file under its name ----

bool Exists(const std::string& path);
// The file name leads to, as set.dat's writes find theirs, and whether it
// exists. It and its companions (-wal, -shm, -journal) must be regular files
// or missing.
bool ResolveRecord(const std::string& name, std::string& resolved, bool& exists,
                   std::string& error);

}  // namespace progress::file
