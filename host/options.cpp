/*
 * Turns the command line into an Options value, or into one error text for the first thing wrong.
 * ParseOptions walks the arguments once, sends the lasting choices through ParseChoice and the
 * rest through its own chain, then checks what depends on several arguments together. The small
 * parsers in namespace options judge a single value and leave the target alone when they refuse
 * it. OptionsHelp repeats the same options in words, and the last two functions hold the one set
 * of options the program runs with.
 */
#include "host/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
Options current_options;

// Reads a whole number in base 10 or 16 between min and max, both included. value is written only
// on success, so a caller's default survives a refusal.
bool ParseNumber(const char* text, int base, long min, long max, long& value) {
  if (!text || !*text) return false;
  // Digits only: strtol would also take blanks, a sign or "0x" in front.
  for (const char* c = text; *c; ++c)
    if (base == 16 ? !std::isxdigit(static_cast<unsigned char>(*c))
                   : !std::isdigit(static_cast<unsigned char>(*c)))
      return false;
  char* end = nullptr;
  // strtol reports a number too large for a long only through errno, which it never clears itself,
  // so it must be zero beforehand.
  errno = 0;
  long v = std::strtol(text, &end, base);
  if (errno || *end || v < min || v > max) return false;
  value = v;
  return true;
}

// Reads "none", "220" or "220:7". o is changed only after both parts have passed, so a bad IRQ
// does not leave a new port behind, and "none" leaves the port and IRQ fields as they were.
bool ParseCard(const std::string& text, Options& o) {
  if (text == "none") {
    o.card_present = false;
    return true;
  }
  std::string port = text, irq;
  size_t colon = text.find(':');
  if (colon != std::string::npos) {
    port = text.substr(0, colon);
    irq = text.substr(colon + 1);
    if (irq.empty()) return false;  // "220:" names no line
  }
  long p = 0;
  // The port is read as hex and its last digit must be 0: 220 gives 0x220 and passes, 225 is
  // within the range but refused.
  if (!ParseNumber(port.c_str(), 16, 0x210, 0x260, p) || (p & 0xF) != 0) return false;
  // Stays 7 when the text has no colon, since the IRQ is then not parsed at all.
  long q = 7;
  if (!irq.empty() &&
      (!ParseNumber(irq.c_str(), 10, 2, 7, q) || (q != 2 && q != 3 && q != 5 && q != 7)))
    return false;
  o.card_present = true;
  o.card_port = static_cast<uint16_t>(p);
  o.card_irq = static_cast<int>(q);
  return true;
}
// The options of the lasting choices, each spelt as its qez.conf key with
// dashes too, so the page's address parameters map straight onto them.
bool ParseChoice(const std::string& name, const std::string& value, Options& o,
                 std::string& error) {
  if (name == "--spoken-questions" || name == "--spoken-menu") {
    int& field = name == "--spoken-menu" ? o.spoken_menu : o.spoken_questions;
    if (options::YesNo(value, field)) return true;
    error = name + " wants yes or no, not '" + value + "'";
  } else if (name == "--scan" || name == "--scan-ms") {
    if (options::ScanMs(value, o.scan_ms)) return true;
    error = name + " wants 0 (off) or a number of milliseconds from " +
            std::to_string(options::kMinScanMs) + " to " + std::to_string(options::kMaxScanMs) +
            ", not '" + value + "'";
  } else if (name == "--lang" || name == "--language") {
    if (options::LanguageCode(value)) return o.language = value, true;
    error = name + " wants auto or a language code such as he or en, not '" + value + "'";
  } else if (name == "--progress") {
    // "none" is stored as "no", the word the lasting choice uses, so both spellings end up as one
    // value.
    if (options::PathValue(value)) return o.progress = value == "none" ? "no" : value, true;
    error = "--progress wants a file or none";
  } else if (name == "--voices") {
    if (options::PathValue(value)) return o.voices = value, true;
    error = "--voices wants a folder";
  } else if (name == "--level") {
    if (options::LevelValue(value, o.level)) return true;
    error = "--level wants auto, 1, 2 or 3, not '" + value + "'";
  }
  return false;
}

// Must name the same options as ParseChoice. A name only in this list would be refused with an
// empty error text, and one only in ParseChoice would never get there and be called unknown.
bool IsChoiceOption(const std::string& name) {
  for (const char* choice : {"--spoken-questions", "--spoken-menu", "--scan", "--scan-ms", "--lang",
                             "--language", "--progress", "--voices", "--level"})
    if (name == choice) return true;
  return false;
}

bool IsReportName(const std::string& arg) {
  // The length must be greater than the tail's, which refuses a bare ".html" and keeps the
  // subtraction from wrapping below zero. The comparison minds case, so "page.HTML" is refused.
  auto ends_with = [&](const char* tail) {
    const size_t n = std::strlen(tail);
    return arg.size() > n && arg.compare(arg.size() - n, n, tail) == 0;
  };
  return arg == "-" || ends_with(".html") || ends_with(".htm");
}
}  // namespace

namespace options {

bool YesNo(std::string_view text, int& value) {
  if (text != "yes" && text != "no") return false;
  value = text == "yes" ? 1 : 0;
  return true;
}

bool LevelValue(std::string_view text, int& value) {
  // 0 stands for auto, so it cannot be typed as a digit: only 1, 2 and 3 pass below.
  if (text == "auto") return value = 0, true;
  if (text.size() != 1 || text[0] < '1' || text[0] > '3') return false;
  value = text[0] - '0';
  return true;
}

bool ScanMs(std::string_view text, int& value) {
  long n = 0;
  // The length limit counts leading zeros: "000500" passes as 500, while "0000500" is refused
  // before any conversion.
  if (text.size() > 6 || !ParseNumber(std::string(text).c_str(), 10, 0, kMaxScanMs, n))
    return false;
  // 0 turns scanning off and is let through, though it lies below the shortest interval; the
  // numbers between the two are refused.
  if (n != 0 && n < kMinScanMs) return false;
  value = static_cast<int>(n);
  return true;
}

// Checks only the shape of a code, up to 16 letters, digits, dashes or underscores. "auto" passes
// as any other word does, and whether a pack exists for the code is not looked at here.
bool LanguageCode(std::string_view text) {
  if (text.empty() || text.size() > 16) return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// Refuses the line ends and the zero byte that conf::Set refuses in a value too. As there, the
// length 3 keeps the zero byte in the set.
bool PathValue(std::string_view text) {
  return !text.empty() &&
         text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace options

bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  // Starts from the defaults, so nothing carries over from an earlier call. After a refusal o
  // holds whatever was read up to that point. When an option with a value is given twice, the
  // later one wins.
  o = Options{};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Anything without two leading dashes is a plain argument, so "-x" counts as the switch just
    // as "/S" does.
    if (arg.rfind("--", 0) != 0) {
      if (!o.has_switch) {
        o.has_switch = true;
        o.music_switch = arg;
      } else {
        // The program only ever looks at the first: another is a mistake,
        // told with --help and --version, refused otherwise (below).
        o.ignored.push_back(arg);
      }
      continue;
    }
    std::string name = arg, value;
    bool has_value = false;
    // Splits at the first "=" only, so a value may hold more of them: "--data-dir=a=b" names the
    // folder "a=b".
    size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    // Takes the part after "=" or else the next argument, stepping i past it so that the loop does
    // not read it again as an option or the switch. The next argument is taken whatever it begins
    // with, and this is how "--script -" gets its dash.
    auto take_value = [&]() -> bool {
      if (!has_value && i + 1 < argc) {
        value = argv[++i];
        has_value = true;
      }
      // An empty value would quietly mean "not given" further on.
      if (!has_value || value.empty()) {
        error = name + " needs a value";
        return false;
      }
      return true;
    };
    // "--kiosk=no" must not be read as the bare flag.
    auto no_value = [&]() -> bool {
      if (has_value) error = name + " takes no value";
      return !has_value;
    };
    long n = 0;
    // Tested first, so the options kept in qez.conf are judged in one place; ParseChoice has set
    // the error when it refuses a value.
    if (IsChoiceOption(name)) {
      if (!take_value() || !ParseChoice(name, value, o, error)) return false;
    } else if (name == "--help") {
      if (!no_value()) return false;
      o.help = true;
    } else if (name == "--version") {
      if (!no_value()) return false;
      o.version = true;
    } else if (name == "--fullscreen") {
      if (!no_value()) return false;
      o.fullscreen = true;
    } else if (name == "--kiosk") {
      if (!no_value()) return false;
      o.kiosk = true;
      // Kiosk brings full screen with it wherever it stands on the line, since no option turns
      // full screen off again.
      o.fullscreen = true;
    } else if (name == "--desktop") {
      if (!no_value()) return false;
      o.desktop = true;
    } else if (name == "--settings") {
      if (!take_value()) return false;
      o.settings_file = value;
    } else if (name == "--report") {
      // The page is named FILE.html: a name mistyped without it must not be
      // taken for the music switch while another file is written.
      o.report = true;
      // The file name is optional here, so take_value does not fit: the next argument is taken
      // only when it does not look like an option. "--report --desktop" leaves --desktop to the
      // loop, while "--report -" takes the dash.
      if (!has_value && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
        value = argv[++i];
        has_value = true;
      }
      if (has_value && value.empty()) {
        error = "--report= needs a file name";
        return false;
      }
      if (has_value && !IsReportName(value)) {
        error =
            "--report wants a page named FILE.html (or - for standard output), not '" + value + "'";
        return false;
      }
      // Empty when no name was given; the default name is filled in after the loop.
      o.report_file = value;
    } else if (name == "--headless") {
      if (!no_value()) return false;
      o.headless = true;
    } else if (name == "--child") {
      if (!take_value()) return false;
      if (!ParseNumber(value.c_str(), 10, 1, 48, n)) {
        error = "--child wants a picture number from 1 to 48, not '" + value + "'";
        return false;
      }
      o.child = static_cast<int>(n);
    } else if (name == "--data-dir") {
      if (!take_value()) return false;
      o.data_dir = value;
    } else if (name == "--scale") {
      if (!take_value()) return false;
      if (!ParseNumber(value.c_str(), 10, 1, 16, n)) {
        error = "--scale wants a whole number from 1 to 16, not '" + value + "'";
        return false;
      }
      o.scale = static_cast<int>(n);
    } else if (name == "--card") {
      if (!take_value()) return false;
      if (!ParseCard(value, o)) {
        error =
            "--card wants none or a hex port 210..260 with an optional IRQ 2, 3, 5 or 7 "
            "(as 220:7), not '" +
            value + "'";
        return false;
      }
    } else if (name == "--script") {
      if (!take_value()) return false;
      o.script = value;
    } else if (name == "--seed") {
      if (!take_value()) return false;
      // The upper bound is the largest 32-bit value, so the cast below loses nothing.
      if (!ParseNumber(value.c_str(), 10, 0, 0xFFFFFFFFL, n)) {
        error = "--seed wants a whole number, not '" + value + "'";
        return false;
      }
      o.seed = static_cast<uint32_t>(n);
    } else if (name == "--trace") {
      if (!take_value()) return false;
      o.trace_path = value;
    } else if (name == "--audio-out") {
      if (!take_value()) return false;
      o.audio_out = value;
    } else if (name == "--heap-kb") {
      if (!take_value()) return false;
      // The bound of 1 << 20 kilobytes makes at most 1 << 30 bytes, so the multiplication below
      // cannot overflow 32 bits.
      if (!ParseNumber(value.c_str(), 10, 0, 1 << 20, n)) {
        error = "--heap-kb wants a whole number of kilobytes, not '" + value + "'";
        return false;
      }
      o.heap_budget = static_cast<uint32_t>(n) * 1024u;
      // "--heap-kb 0" is stored as one byte, so this option never leaves a budget of 0.
      if (o.heap_budget == 0) o.heap_budget = 1;
    } else {
      error = "unknown option " + name + " (see --help)";
      return false;
    }
  }
  // Checked only after the loop because --help or --version may stand behind the extra argument
  // and excuse it.
  if (!o.help && !o.version && !o.ignored.empty()) {
    error = "'" + o.ignored.front() + "': only one plain argument (the switch) is read";
    return false;
  }
  if ((o.help || o.version) && o.has_switch) {
    // With --help or --version the switch joins the ignored arguments, in front because it came
    // before them: "/S more --help" leaves "/S" and "more" in ignored and no switch set.
    o.ignored.insert(o.ignored.begin(), o.music_switch);
    o.has_switch = false;
    o.music_switch.clear();
  }
  // Together with the check for --headless below, this lets the two options through only as a
  // pair.
  if (!o.script.empty() && !o.headless) {
    error = "--script needs --headless";
    return false;
  }
  if (o.report && o.report_file.empty()) o.report_file = "qez-report.html";
  if (o.headless && o.script.empty()) {
    error = "--headless needs --script FILE (or - for standard input)";
    return false;
  }
  return true;
}

namespace {

// The packs built in (QEZ_PACK_LIST, from data/lang/), in the help's column,
// as many a line as fit.
std::string PackList() {
  const std::string indent(22, ' ');
  std::string lines, line;
  std::string codes = QEZ_PACK_LIST;
  // Going on while at equals the size handles an empty list as one empty word; after the last word
  // at is one past the size, which ends the loop.
  for (size_t at = 0; at <= codes.size();) {
    size_t end = codes.find(' ', at);
    if (end == std::string::npos) end = codes.size();
    const std::string word = codes.substr(at, end - at);
    // Breaks before a word that would pass column 78. With the indent of 22, two-letter codes fit
    // 19 to a line: 19 codes and 18 spaces make 56. A line that is still empty is never broken, so
    // an overlong word gets a line to itself and no blank line before it.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > 78) {
      lines += indent + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  // The last line is still waiting in line when the loop ends. The newline closing it lets the
  // help text go on at the start of a line.
  return lines + indent + line + "\n";
}

}  // namespace

// The ranges and defaults stand here as plain words, not taken from the parsers or constants
// above, so a change there must be made here by hand. The count of lasting choices in the text
// must follow IsChoiceOption too, where --scan-ms and --language are second spellings and not
// counted.
std::string OptionsHelp(const char* program) {
  std::string p = program;
  return "Usage: " + p +
         " [SWITCH] [--option ...]\n"
         "A learning program for young children: sizes, shapes, a dial, groups of\n"
         "pictures, counting and adding.\n"
         "\n"
         "SWITCH (the one argument that does not begin with --):\n"
         "  /B2x0, /b2x0        play the tune on the card at port 2x0 (x 1..6)\n"
         "  /S, /s              play the tune on the PC speaker\n"
         "\n"
         "Options:\n"
         "  --data-dir DIR      pictures and voice clips (else $QEZ_DATA, else data/\n"
         "                      beside the program, else ../share/qez from its folder,\n"
         "                      else the share directory it was built for)\n"
         "  --fullscreen        start in full screen (F11 or Alt+Enter toggles)\n"
         "  --kiosk             child-proof full screen: Esc on the menu, closing the\n"
         "                      window and leaving full screen do nothing, and the\n"
         "                      settings do not open, unless Esc or 0 is held down\n"
         "                      for three seconds\n"
         "  --scale N           window size as N times 640x480 (at most what the\n"
         "                      display holds)\n"
         "  --settings FILE     keep the settings in FILE (else set.dat in the current\n"
         "                      folder; with --desktop $XDG_CONFIG_HOME/qez/set.dat)\n"
         "  --desktop           as started from the desktop's menu: the settings in\n"
         "                      $XDG_CONFIG_HOME/qez/ (~/.config/qez/), made when missing\n"
         "  --card none|PORT[:IRQ]\n"
         "                      the emulated sound card: none, or a hex port 210..260\n"
         "                      with IRQ 2, 3, 5 or 7 (default 220:7)\n"
         "  --spoken-questions yes|no\n"
         "                      speak each question through the card (default yes;\n"
         "                      no with --headless)\n"
         "  --spoken-menu yes|no\n"
         "                      with the mouse on, speak the activity pointed at;\n"
         "                      scanning, the one framed (default yes; no with\n"
         "                      --headless)\n"
         "  --scan MS           one-switch scanning: the marker moves on every MS\n"
         "                      milliseconds (250..60000; 0 = off, the default)\n"
         "  --lang CODE|auto    the language of the program's texts and clips, one of\n" +
         PackList() +
         "                      (auto: the locale's)\n"
         "  --progress FILE|none\n"
         "                      where the child's progress is kept, or nowhere\n"
         "  --voices DIR        a folder of recorded voice clips to play instead of\n"
         "                      the program's own\n"
         "  --level auto|1|2|3  how hard the questions are: 1 easier, 2 as always (the\n"
         "                      default), 3 harder; auto follows each child in each\n"
         "                      activity from 2, as their answers show\n"
         "                      These seven are kept in qez.conf beside the settings\n"
         "                      file (the same names, with _ for -); an option wins\n"
         "                      for one run. Up to six children, each one of the\n"
         "                      program's pictures, are set there as children =\n"
         "                      12 31 7 (or on the second settings page); with\n"
         "                      two or more the program asks who is playing.\n"
         "  --report [FILE.html] write the report for parents (what was played, right\n"
         "                      and wrong by day) to FILE.html (default qez-report.html,\n"
         "                      - for standard output) and end; it reads the record\n"
         "                      --progress names, else the one a run with these\n"
         "                      options records into (the desktop's without\n"
         "                      --settings)\n"
         "  --help              this text\n"
         "  --version           the program's version\n"
         "\n"
         "Testing:\n"
         "  --headless          no window, no audio device, a virtual clock\n"
         "  --script FILE       input script for --headless (- = standard input)\n"
         "  --seed N            random seed (default 1)\n"
         "  --trace FILE        write a trace of events\n"
         "  --audio-out FILE    write the sound as a 16-bit mono 44100 Hz WAV file\n"
         "  --heap-kb N         limit the program's heap to N kilobytes\n"
         "  --child PICTURE     the child who plays, one of qez.conf's children (their\n"
         "                      pictures' numbers), instead of asking who is playing\n";
}

// Hands out a reference to the one shared object, so a reference kept by a caller shows the new
// values after the next SetCurrentOptions. Until the first such call it holds the defaults.
const Options& CurrentOptions() {
  return current_options;
}
// Copies the options, so the caller's own may go away afterwards. Nothing here locks, so a call
// must not overlap with readers on another thread.
void SetCurrentOptions(const Options& options) {
  current_options = options;
}
