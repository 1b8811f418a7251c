// Files the program writes whole in place of others: the settings, qez.conf,
// and its outputs (the report, a shot, a clip, the trace, the sound). A new
// file is made beside the old one and renamed into its place once written,
// so the old one stays as it was on any failure, and the rules of a
// replacing write hold for every one of them:
// - the new file is made under a unique name in the same folder, so nothing
//   planted there is written through, and two programs never share it; it is
//   locked (flock) until it is in place or removed, so a start-up sweep of
//   another program leaves it alone (RemoveAbandonedTemporaries);
// - the old file keeps what its owner made of it: one without write
//   permission (for the superuser too) is left alone with kAccessDenied; its
//   mode carries over; a symbolic link stays a link and the file it leads to
//   is replaced, provided every link on the way belongs to the user or to the
//   owner of the folder it stands in (host/links.h);
// - a device, a FIFO or a folder of that name is refused (kAccessDenied).
//
// Results are the codes of host/file_results.h. Main flow only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace files {

// The files the program keeps (set.dat, qez.conf, the record of answers),
// which no output may replace: an output named as one of them, however the
// name is spelt or linked, is refused with kSharingViolation.
enum class Kept { Settings, Choices, Record };
// name empty: none of that kind.
void KeepFromOutputs(Kept which, const std::string& name);

// Writes a whole output (the report, a shot, a clip); a kept file of that name
// is refused and left alone.
int16_t WriteOutput(const std::string& name, std::string_view bytes);
// The same for a file the program keeps (qez.conf), which may replace itself.
int16_t WriteReplacing(const std::string& name, std::string_view bytes);

// An output written while the program runs (the trace, the sound): a new file
// made as WriteOutput's, put in place at once, before anything is written
// into it, so a run that is killed leaves what it wrote. nullptr with the
// result on failure.
std::FILE* CreateOutputStream(const std::string& name, int16_t& result);

// Removes the temporaries a replacing write of name (or of the file a link of
// that name leads to) left behind when it was killed: those of this user that
// no program holds. Another program writing the same file keeps its own.
// Returns how many were removed.
int RemoveAbandonedTemporaries(const std::string& name);

// The steps of a replacing write, for a caller that writes the new file
// through a stream of its own (the platform's text files).
struct Replacement {
  int fd = -1;
  std::string temp;    // its name until it is put in place
  std::string target;  // the file it replaces
};
// A new file beside the one name stands for (itself, or where the user's own
// links lead), to be renamed into its place; refuse_kept refuses a kept file.
int16_t BeginReplacing(const std::string& name, bool refuse_kept, Replacement& out);
// Renames the new file into its place (and syncs the folder).
int16_t PutInPlace(Replacement& r);
// Removes the new file and closes it; the old one stays as it was.
void AbandonReplacing(Replacement& r);
// The new file as a stream (which then owns the descriptor); nullptr when
// none can be made.
std::FILE* StreamOf(Replacement& r);

}  // namespace files
