/*
 * Turns a script's bytes into a compact command list, checking each line as it comes. Both entry
 * points feed a Reader, which cuts the bytes into lines wherever the pieces happen to break.
 * ParseLine fills a roomy Parsed from one line, and Store packs it into a Command, appending key
 * codes and file names to the Script's shared pools. The first error stops the work while commands
 * of earlier lines stay in the Script, so callers must go by the returned bool.
 */
#include "platform/backend/headless_script.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pointer.h"
#include "platform/program.h"

namespace headless {
namespace {

// One line's command before packing. The parsers check the ranges of times and coordinates here,
// which is what lets Store narrow them without loss.
struct Parsed {
  Kind kind = Kind::kWait;
  int line = 0;
  uint64_t wait_ms = 0;
  // kKeys: each entry is a code, or -(scan code) - 1 for an extended key.
  std::vector<int> keys;
  int x = 0, y = 0;
  int x2 = -1, y2 = -1;  // kTap: a second finger, when x2 >= 0
  pointer::Pad pad = pointer::Pad::kA;
  mouse_driver::Button button = mouse_driver::kLeft;
  std::string file;
};

// Appends exactly one key on success and nothing on failure. Matching is case-sensitive, and the
// names come before the F and # forms; a lone "F" is too short for the F form and ends up as a
// plain character.
bool ParseKeyName(const std::string& name, std::vector<int>& keys) {
  static const struct {
    const char* name;
    int code;
  } kPlain[] = {{"ENTER", 13}, {"ESC", 27},      {"TAB", 9},
                {"SPACE", 32}, {"BACKSPACE", 8}, {"CTRLBREAK", 3}};
  // Extended keys are stored negative so that the sign alone tells them from codes: UP, scan 72,
  // becomes -73. The extra 1 would keep even scan 0 negative.
  static const struct {
    const char* name;
    int scan;
  } kExtended[] = {{"UP", 72},  {"DOWN", 80}, {"LEFT", 75}, {"RIGHT", 77}, {"HOME", 71},
                   {"END", 79}, {"PGUP", 73}, {"PGDN", 81}, {"INS", 82},   {"DEL", 83}};
  for (const auto& k : kPlain)
    if (name == k.name) return keys.push_back(k.code), true;
  for (const auto& k : kExtended)
    if (name == k.name) return keys.push_back(-k.scan - 1), true;
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      // Testing n before it is multiplied keeps a long run of digits from overflowing: "F1000" is
      // refused once n has reached 100.
      if (name[i] < '0' || name[i] > '9' || n > 10) return false;
      n = n * 10 + (name[i] - '0');
    }
    // F1 to F10 are scans 59 to 68, so F1 is stored as -60 and F10 as -69.
    if (n >= 1 && n <= 10) return keys.push_back(-(58 + n) - 1), true;
    return false;
  }
  if (name.size() >= 2 && name[0] == '#') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9' || n > 255) return false;
      n = n * 10 + (name[i] - '0');
    }
    // The test in the loop sees only the value before the last digit, so "#256" gets through it
    // and is caught here.
    if (n > 255) return false;
    return keys.push_back(n), true;
  }
  // Any other single printable ASCII character stands for itself. A space can't arrive as a word,
  // hence the name SPACE.
  if (name.size() == 1 && name[0] > 32 && name[0] < 127) return keys.push_back(name[0]), true;
  return false;
}

// True only if the whole text is a number within min..max. std::stol throws when there are no
// digits or the number doesn't fit a long; "12x" converts but leaves used at 2 of 3. value may be
// changed even when the result is false.
bool ParseInt(const std::string& text, long min, long max, long& value) {
  if (text.empty()) return false;
  size_t used = 0;
  try {
    value = std::stol(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && value >= min && value <= max;
}

// Writes px and py only when both coordinates are good.
bool ParsePoint(const std::string& x, const std::string& y, int& px, int& py) {
  long n = 0, m = 0;
  if (!ParseInt(x, 0, 639, n) || !ParseInt(y, 0, 479, m)) return false;
  px = static_cast<int>(n);
  py = static_cast<int>(m);
  return true;
}

// tap X Y [X2 Y2] (a second finger with it: two fingers together), touch X Y MS.
bool ParsePointerCommand(const std::string& word, const std::vector<std::string>& args, Parsed& c,
                         std::string& error) {
  long ms = 0;
  if (word == "tap") {
    c.kind = Kind::kTap;
    // With two arguments x2 keeps its -1, which marks a tap of one finger.
    if ((args.size() == 2 && ParsePoint(args[0], args[1], c.x, c.y)) ||
        (args.size() == 4 && ParsePoint(args[0], args[1], c.x, c.y) &&
         ParsePoint(args[2], args[3], c.x2, c.y2)))
      return true;
    return error = "tap wants X Y (and a second finger's X Y) within 0..639 and 0..479", false;
  }
  c.kind = Kind::kTouch;
  if (args.size() == 3 && ParsePoint(args[0], args[1], c.x, c.y) &&
      ParseInt(args[2], 1, 100000000, ms)) {
    c.wait_ms = static_cast<uint64_t>(ms);
    return true;
  }
  return error = "touch wants X Y within 0..639 and 0..479 and a number of milliseconds", false;
}

// pad BUTTON [MS]: pressed and let go, or held MS ms.
bool ParsePadCommand(const std::vector<std::string>& args, Parsed& c, std::string& error) {
  static const struct {
    const char* name;
    pointer::Pad pad;
  } kButtons[] = {{"UP", pointer::Pad::kUp},      {"DOWN", pointer::Pad::kDown},
                  {"LEFT", pointer::Pad::kLeft},  {"RIGHT", pointer::Pad::kRight},
                  {"A", pointer::Pad::kA},        {"B", pointer::Pad::kB},
                  {"START", pointer::Pad::kStart}};
  long ms = 0;
  c.kind = Kind::kPad;
  // Without a second argument ms stays 0, and since a given time must be at least 1, 0 can only
  // mean pressed and let go. An unknown button falls out of the loop to the same error as a bad
  // time.
  if (args.size() == 1 || (args.size() == 2 && ParseInt(args[1], 1, 100000000, ms))) {
    c.wait_ms = static_cast<uint64_t>(ms);
    for (const auto& b : kButtons)
      if (args[0] == b.name) return c.pad = b.pad, true;
  }
  return error =
             "pad wants one of UP DOWN LEFT RIGHT A B START and an optional number of "
             "milliseconds",
         false;
}

void Store(const Parsed& p, Script& script) {
  Command c;
  c.kind = p.kind;
  c.line = static_cast<uint32_t>(p.line);
  c.ms_or_first = static_cast<uint32_t>(p.wait_ms);
  c.x = static_cast<int16_t>(p.x);
  c.y = static_cast<int16_t>(p.y);
  c.x2 = static_cast<int16_t>(p.x2);
  c.y2 = static_cast<int16_t>(p.y2);
  switch (p.kind) {
    case Kind::kKeys:
      // The keys go to the end of the pool and the command keeps their place: with 5 codes already
      // there, a line of 3 gets first 5 and count 3. The count fits 16 bits because the line
      // limit, less the command word, is below 65536.
      c.ms_or_first = static_cast<uint32_t>(script.keys.size());
      c.count = static_cast<uint16_t>(p.keys.size());
      script.keys.insert(script.keys.end(), p.keys.begin(), p.keys.end());
      break;
    case Kind::kHold:
      // ParseLine has already refused extended keys for hold, so this is a code of 0..255 and fits
      // the byte.
      c.code = static_cast<uint8_t>(p.keys[0]);
      break;
    case Kind::kPad:
      c.code = static_cast<uint8_t>(p.pad);
      break;
    case Kind::kPress:
    case Kind::kRelease:
    case Kind::kClick:
      c.code = static_cast<uint8_t>(p.button);
      break;
    case Kind::kShot:
      // Names are joined with no separator, so only first and count can cut one out again.
      c.ms_or_first = static_cast<uint32_t>(script.names.size());
      c.count = static_cast<uint16_t>(p.file.size());
      script.names += p.file;
      break;
    default:
      break;
  }
  script.commands.push_back(c);
}

// True for a blank or comment line too, which adds no command. The script is touched only by Store
// at the very end, so a faulty line leaves nothing half added.
bool ParseLine(std::string_view raw, int line_number, Script& script, std::string& error) {
  std::string line(raw);
  // Lines ending in CR LF lose the CR here; otherwise text would type it as a key.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream in(line);
  std::string word;
  if (!(in >> word) || word[0] == '#') return true;
  Parsed c;
  c.kind = Kind::kWait;
  c.line = line_number;
  std::vector<std::string> args;
  // The rest of a text line isn't split into words, because its spaces and "#" are characters to
  // type.
  if (word != "text") {
    for (std::string a; in >> a;) {
      // In a key list "#N" is a code; a "#" word of any other form starts a comment.
      bool code = (word == "key" || word == "hold") && a.size() > 1 && a[1] >= '0' && a[1] <= '9';
      // So "key A #65 # note" yields the arguments A and #65.
      if (a[0] == '#' && !code) break;
      args.push_back(a);
    }
  }
  long n = 0, m = 0;
  if (word == "wait") {
    if (args.size() != 1 || !ParseInt(args[0], 0, 100000000, n))
      return error = "wait wants one number of milliseconds", false;
    c.kind = Kind::kWait;
    c.wait_ms = static_cast<uint64_t>(n);
  } else if (word == "key") {
    if (args.empty()) return error = "key wants at least one key name", false;
    c.kind = Kind::kKeys;
    for (const std::string& a : args)
      if (!ParseKeyName(a, c.keys)) return error = "unknown key name '" + a + "'", false;
  } else if (word == "hold") {
    // One key of one code (ESC, 0...) held down for MS ms: the script goes on
    // when it comes up.
    if (args.size() != 2 || !ParseKeyName(args[0], c.keys) || c.keys[0] < 0 ||
        !ParseInt(args[1], 1, 100000000, n))
      return error = "hold wants a key of one code and a number of milliseconds", false;
    c.kind = Kind::kHold;
    c.wait_ms = static_cast<uint64_t>(n);
  } else if (word == "text") {
    c.kind = Kind::kKeys;
    size_t start = line.find("text") + 4;
    // Only the one separating space is dropped: "text  a" with two spaces types a space and then
    // a.
    if (start < line.size() && line[start] == ' ') ++start;
    // Going through uint8_t keeps bytes above 127 positive; a negative value would read as an
    // extended key.
    for (size_t i = start; i < line.size(); ++i) c.keys.push_back(static_cast<uint8_t>(line[i]));
    if (c.keys.empty()) return error = "text wants the characters to type", false;
  } else if (word == "mouse" || word == "click") {
    size_t need = word == "mouse" ? 2 : 2;
    if (args.size() < need || args.size() > need + (word == "click" ? 1 : 0) ||
        !ParseInt(args[0], 0, 639, n) || !ParseInt(args[1], 0, 479, m))
      return error = word + " wants X Y within 0..639 and 0..479" +
                     (word == "click" ? " and an optional left or right" : ""),
             false;
    c.kind = word == "mouse" ? Kind::kMouse : Kind::kClick;
    c.x = static_cast<int>(n);
    c.y = static_cast<int>(m);
    // Only click can have three arguments here; without the third the button stays left.
    if (args.size() == 3) {
      if (args[2] == "left")
        c.button = mouse_driver::kLeft;
      else if (args[2] == "right")
        c.button = mouse_driver::kRight;
      else
        return error = "click wants left or right, not '" + args[2] + "'", false;
    }
  } else if (word == "press" || word == "release") {
    if (args.size() != 1 || (args[0] != "left" && args[0] != "right"))
      return error = word + " wants left or right", false;
    c.kind = word == "press" ? Kind::kPress : Kind::kRelease;
    c.button = args[0] == "left" ? mouse_driver::kLeft : mouse_driver::kRight;
  } else if (word == "tap" || word == "touch") {
    if (!ParsePointerCommand(word, args, c, error)) return false;
  } else if (word == "pad") {
    if (!ParsePadCommand(args, c, error)) return false;
  } else if (word == "shot") {
    if (args.size() != 1) return error = "shot wants one file name", false;
    c.kind = Kind::kShot;
    c.file = args[0];
  } else if (word == "quit") {
    if (!args.empty()) return error = "quit takes no arguments", false;
    c.kind = Kind::kQuit;
  } else {
    return error = "unknown command '" + word + "'", false;
  }
  Store(c, script);
  return true;
}

// Parses a script as its bytes come, line by line, so that only its commands
// are kept. A line longer than kMaxScriptLine is an error (standard input may
// be a device that never ends a line), and so is a script of more than
// kMaxScriptBytes.
class Reader {
 public:
  explicit Reader(Script& script) : script_(script) {}

  // False on the first error.
  bool Take(std::string_view bytes) {
    total_ += bytes.size();
    // Counted before parsing, so the piece that crosses the limit is refused whole. Exactly
    // kMaxScriptBytes still passes.
    if (total_ > kMaxScriptBytes) return too_large_ = true, false;
    while (!bytes.empty()) {
      const size_t end = bytes.find('\n');
      const std::string_view part = bytes.substr(0, end);
      // Checked before appending, so line_ never grows beyond the limit even if no newline comes.
      if (line_.size() + part.size() > kMaxScriptLine)
        return error_ = "longer than " + std::to_string(kMaxScriptLine) + " characters", false;
      line_.append(part);
      // An unfinished line waits in line_ for the next piece: "wait 1" followed by "0\nquit"
      // parses "wait 10" and keeps "quit" for Finish.
      if (end == std::string_view::npos) break;
      if (!ParseLine(line_, line_number_, script_, error_)) return false;
      line_.clear();
      ++line_number_;
      bytes.remove_prefix(end + 1);
    }
    return true;
  }
  // The end of the script, which may end in a line without its end.
  bool Finish() { return line_.empty() || ParseLine(line_, line_number_, script_, error_); }

  // The count goes up only after a line has parsed, so after an error this is the faulty line.
  int line_number() const { return line_number_; }
  const std::string& error() const { return error_; }
  bool too_large() const { return too_large_; }

 private:
  Script& script_;
  std::string line_;
  int line_number_ = 1;
  size_t total_ = 0;
  bool too_large_ = false;
  std::string error_;
};

// Reads the script from fd into the harness; false after saying why.
bool ReadScriptInto(int fd, const std::string& name, Script& script) {
  const std::string shown = name == "-" ? "on standard input" : name;
  Reader reader(script);
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A signal can interrupt the read before any data came; that is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      program::Complain("cannot read the script %s: %s", shown.c_str(), std::strerror(errno));
      return false;
    }
    // A read of 0 bytes is the end of the input and lets Finish parse a last line without a
    // newline.
    if (n == 0 ? reader.Finish() : reader.Take({buffer.data(), static_cast<size_t>(n)})) {
      if (n == 0) return true;
      continue;
    }
    // Asked first because Take leaves error() empty when the script is too large.
    if (reader.too_large())
      program::Complain("the script %s is larger than %zu MiB", shown.c_str(),
                        kMaxScriptBytes >> 20);
    else
      program::Complain("script line %d: %s", reader.line_number(), reader.error().c_str());
    return false;
  }
}

}  // namespace

bool ReadScript(int fd, const std::string& name, Script& script) {
  return ReadScriptInto(fd, name, script);
}

bool CheckScript(const std::string& text, int& line_number, std::string& error) {
  Script script;
  Reader reader(script);
  const bool ok = reader.Take(text) && reader.Finish();
  line_number = reader.line_number();
  error = reader.too_large() ? "larger than 16 MiB" : reader.error();
  return ok;
}

}  // namespace headless
