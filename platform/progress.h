// The record of what the child has played: one row for every judged answer,
// kept in a small database file on this machine (nothing leaves it).
//
// Contract:
// - Main flow only; every call returns within a few milliseconds (a write is
//   one prepared insert in write-ahead-log mode with synchronous=NORMAL; a
//   second program holding the file is waited for at most kBusyWaitMs).
// - Nothing here stops the program or asks anything of the caller: a file that
//   cannot be opened or written (a read-only folder, a full disk, a file that
//   is not a record) loses that answer, writes one line on stderr for the
//   whole run, and the next answer is tried again.
// - A kill at any moment loses at most the answer being written; two programs
//   may record into one file at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace progress {

inline constexpr int kBusyWaitMs = 100;

// What a row stands for.
enum class Kind : uint8_t {
  kAnswer = 0,  // one judged answer of a four-answer question
  kFind = 1,    // a missing picture found (always right)
  kGame = 2,    // a search game finished (took_ms: the whole game)
};

struct Entry {
  int64_t at_s = 0;   // when, in seconds since 1970 (UTC)
  char activity = 0;  // the menu key
  Kind kind = Kind::kAnswer;
  bool right = false;
  uint32_t took_ms = 0;  // from the question (or the last find) to the choice
};

// Records into path from now on (made when missing, with its folder); an empty
// path records nothing. Closes any record open before.
void Start(const std::string& path);
// Stops recording and closes the file.
void Stop();
// The file recorded into, empty when not recording.
const std::string& RecordFile();

// Records one row stamped with the time of day now.
void Record(char activity, Kind kind, bool right, uint32_t took_ms);
// How many rows this run has written (and clearings made): the page stores
// its file again whenever this changes.
uint64_t WriteCount();

// Removes every row of the record being kept (or of path when not recording)
// so nothing of it is left in the file. False, with a message, on failure.
bool Clear(const std::string& path, std::string& error);

// Reads every row of the record at path, oldest first. False with a message
// in error when the file cannot be read as a record; a missing file, or one a
// program was killed in before it held a table, is an empty record.
bool ReadAll(const std::string& path, std::vector<Entry>& entries, std::string& error);

}  // namespace progress
