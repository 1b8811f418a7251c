// The record of what the child has played: one row for every judged answer,
// kept in a small database file on this machine (nothing leaves it).
//
// Contract:
// - Main flow only; every call returns within a few milliseconds (a write is
//   one prepared insert in write-ahead-log mode with synchronous=NORMAL; a
//   second program holding the file is waited for at most kBusyWaitMs), and
//   no file can make it take longer: every statement is stopped after a count
//   of SQLite's steps (Limits), and the report reads at most report_rows rows.
// - A file is used only as what it is. Its name is resolved under the link
//   rule of files::ResolveTrusted; the file and its -wal, -shm and -journal
//   must each be a regular file or not exist (a device, a FIFO, a folder or a
//   link there is refused before anything is opened). A record is a file this
//   program made (stamped with its application id and the record's version),
//   one with exactly the table it has always made and no stamp (version 1),
//   or an empty database (a program killed before it made its table). Any
//   other file is refused as it stands, byte for byte: nothing is written to
//   it before it is judged, not even the journal mode.
// - Nothing here stops the program or asks anything of the caller: a file that
//   cannot be opened or written (a read-only folder, a full disk, a file that
//   is not a record) loses that answer, writes one line on stderr for the
//   whole run and a trace line ("progress lost") for each answer lost, and the
//   next answer is tried again.
// - A record removed or renamed while the program runs is noticed before the
//   next answer: a new record is made under the name, with one line on stderr.
// - A kill at any moment loses at most the answer being written; two programs
//   may record into one file at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

inline constexpr int kBusyWaitMs = 100;

// How far a file may take the program: SQLite's virtual-machine steps one
// statement of the game's own (an answer, a clearing, the judgement) and one
// of the report may take, and the rows the report reads (the newest ones).
// Generous for a real record (a year of daily play is some 44 000 rows).
struct Limits {
  uint64_t write_steps = 1'000'000;
  uint64_t read_steps = 40'000'000;
  uint32_t report_rows = 1'000'000;
};
// The limits every later call keeps to (tests lower them).
void SetLimits(const Limits& limits);
const Limits& CurrentLimits();

// What a row stands for.
enum class Kind : uint8_t {
  kAnswer = 0,  // one judged answer of a four-answer question
  kFind = 1,    // a missing picture found (always right)
  kGame = 2,    // a search game finished (took_ms: the whole game)
};

// Who played: a child is one of the program's pictures (kFirstChild..
// kLastChild), 0 where no children were set. Every level is kFirstLevel..
// kLastLevel; a record made before children and levels reads as child 0 at
// kDefaultLevel, and so does a value this program never writes.
inline constexpr int kNoChild = 0, kFirstChild = 1, kLastChild = 48;
inline constexpr int kFirstLevel = 1, kDefaultLevel = 2, kLastLevel = 3;

struct Entry {
  int64_t at_s = 0;   // when, in seconds since 1970 (UTC)
  char activity = 0;  // the menu key
  Kind kind = Kind::kAnswer;
  bool right = false;
  uint32_t took_ms = 0;  // from the question (or the last find) to the choice
  int child = kNoChild;
  int level = kDefaultLevel;
};

// Records into path from now on (made when missing, with its folder); an empty
// path records nothing. Closes any record open before.
void Start(const std::string& path);
// Stops recording and closes the file.
void Stop();
// The file recorded into, empty when not recording.
const std::string& RecordFile();

// Records one row stamped with the time of day now, for child at level.
void Record(char activity, Kind kind, bool right, uint32_t took_ms, int child = kNoChild,
            int level = kDefaultLevel);
// How many rows this run has written (and clearings made): the page stores
// its file again whenever this changes.
uint64_t WriteCount();

// Removes every row of the record being kept (or of path when not recording)
// so nothing of it is left in the file. False, with a message, on failure and
// for a file that is not a record, which is left as it is. A missing file or
// an empty record is cleared already.
bool Clear(const std::string& path, std::string& error);

// Reads the rows of the record at path (the newest report_rows), oldest
// first, without writing anything: read-only; where nothing could be written
// beside the record, as an unchanging file when it has no -wal, else from a
// private copy of the record and its -wal. Times are clamped to the years 1970
// to 9999 and took_ms to its type; rows of a kind this program does not know
// are left out. False with a message in error when the file cannot be read as
// a record, at once for a FIFO or a device. A missing file (missing set, when
// given) or one a program was killed in before it held a table is an empty
// record.
bool ReadAll(const std::string& path, std::vector<Entry>& entries, std::string& error,
             bool* missing = nullptr);
// The same for a database image in memory (the fuzz target's way in).
bool ReadImage(std::string_view image, std::vector<Entry>& entries, std::string& error);

// One judged answer of a four-answer question, as a level is worked out from
// a child's answers.
struct Answer {
  int child = kNoChild;
  char activity = 0;
  int level = kDefaultLevel;
  bool right = false;
  int64_t at_s = 0;
};
// The judged answers (Kind::kAnswer) of the record at path, oldest first, as
// ReadAll reads them: bounded, without writing, a missing record empty.
bool ReadAnswers(const std::string& path, std::vector<Answer>& answers, std::string& error);

// The latest time a row may carry (the end of the year 9999, UTC).
inline constexpr int64_t kLatestAt_s = 253402300799;

}  // namespace progress
