// qez-picture: compiles, decompiles and renders picture files.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/folders.h"
#include "host/png.h"
#include "pictures/picture_draw.h"
#include "pictures/picture_store.h"
#include "platform/files.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "shell/glyph_table.h"
#include "tools/picture/pic_source.h"
#include "tools/picture/sheet.h"

namespace {

// Runs one of five commands that turn picture sources into picture files, turn them back, or draw
// them and save the result as PNG. main takes out the options common to the commands and hands the
// rest to the command's function, whose return value becomes the exit code. The drawing commands
// share an order: check the arguments, choose the data directory, open the emulated screen, load
// and draw, then write the image. The screen and the Pictures status are global state, so a
// command draws onto the one framebuffer and reads failures from that status or from a list of
// problems.
constexpr int kUsageError = 2;

// The help quotes the format's limits; a limit changed in the format's header
// stops the build here until the help says the same.
static_assert(kPictureMaxBytes == 16384 && kPointBufferSize == 1501 &&
              kPair100MaxWritten == 25599 && kTextMaxBytes == 41);
// The assertion above guards four limits of the format. The other values quoted here, such as
// render's default scale and origin, are set separately in Render and have to be changed in both
// places. Backslashes are escaped for C++: six in a row print as three.
const char kHelp[] =
    "usage: qez-picture COMMAND ...\n"
    "\n"
    "  compile SRC.pic OUT.grc\n"
    "      Translate a picture source into a picture file. A bad source is\n"
    "      reported as FILE:LINE: message and nothing is written (exit 1); so is\n"
    "      a picture of more than 16384 bytes.\n"
    "  decompile FILE.grc\n"
    "      Write the source of any picture file to standard output. What has no\n"
    "      readable form comes out as 'bytes' lines, and a stream without an end\n"
    "      mark ends with 'noend', so compiling the output gives the file back\n"
    "      byte for byte (for files up to the 16384 bytes a picture may have).\n"
    "  render N|FILE OUT.png [--scale A/B] [--stretch S] [--origin X,Y] [--angle R]\n"
    "      Draw one picture with the program's own interpreter onto a cleared\n"
    "      640x480 screen and save the whole screen (16 standard colours).\n"
    "      N is pict<N>.grc in the data directory; FILE is a .grc file, or a .pic\n"
    "      source compiled on the fly. Defaults: scale 1/1, stretch 1, angle 0\n"
    "      (radians), origin 20,20 (620,20 with a negative stretch, which mirrors\n"
    "      the picture about the origin). A failed load or drawing is reported\n"
    "      with its status and detail (exit 1; the screen is still saved).\n"
    "  sheet OUT.png\n"
    "      Every picture 1..48 of the data directory on one labelled sheet, each\n"
    "      at the scales the program draws it at, inside a dark-grey frame that\n"
    "      marks its box; missing or failing pictures are labelled as such. Then\n"
    "      the language packs' own pictures (lang/CODE/pict<N>.grc), the same way.\n"
    "  pack CODE OUT.png\n"
    "      The pictures of the language pack CODE's own (at most six) on one\n"
    "      640x480 screen, each at 2/3 and at the scales activities 5 and 7 draw\n"
    "      it at (1/3, 7/24, 1/6), loaded as the program loads them while the\n"
    "      pack is in use. Exit 1 when the pack has none or one fails.\n"
    "\n"
    "Options for render, sheet and pack:\n"
    "  --data-dir DIR   where pict<N>.grc are found (else $QEZ_DATA, else data/\n"
    "                   beside this program)\n"
    "  --help           this text\n"
    "\n"
    "Source format: one record a line, '#' starts a comment.\n"
    "  polyline COLOUR x,y [x,y ...]\n"
    "  circle   COLOUR x,y R\n"
    "  polygon  OUTLINE FILL PATTERN x,y x,y x,y ...   (3..1501 points)\n"
    "  disc     OUTLINE FILL PATTERN x,y R\n"
    "  ellipse  COLOUR x,y RX,RY\n"
    "  text     ANCHOR SIZE FONT DIR COLOUR x,y \"TEXT\"   (position not scaled)\n"
    "  bytes    N [N ...]      raw bytes\n"
    "  end                     the end mark (added at the end when absent)\n"
    "  noend                   the stream has no end mark\n"
    "Numbers are 0..25599; colours 0..15 or black blue green cyan red magenta\n"
    "brown lightgray darkgray lightblue lightgreen lightcyan lightred lightmagenta\n"
    "yellow white; patterns 0..12 or their names, the graphics library's 8x8\n"
    "fills, set pixels in the fill colour and the others black, fixed to the\n"
    "screen (rows from the top, bit 7 leftmost):\n"
    "   0 empty       00 00 00 00 00 00 00 00   nothing but black\n"
    "   1 solid       FF FF FF FF FF FF FF FF   all fill colour\n"
    "   2 line        FF FF 00 00 FF FF 00 00   bands 2 rows high, 2 apart\n"
    "   3 ltslash     01 02 04 08 10 20 40 80   thin /// lines\n"
    "   4 slash       E0 C1 83 07 0E 1C 38 70   thick /// lines\n"
    "   5 bkslash     F0 78 3C 1E 0F 87 C3 E1   thick \\\\\\ lines\n"
    "   6 ltbkslash   A5 D2 69 B4 5A 2D 96 4B   fine \\\\\\ weave\n"
    "   7 hatch       FF 88 88 88 FF 88 88 88   a square grid\n"
    "   8 xhatch      81 42 24 18 18 24 42 81   a diagonal grid\n"
    "   9 interleave  CC 33 CC 33 CC 33 CC 33   a 2-pixel check\n"
    "  10 widedot     80 00 08 00 80 00 08 00   sparse dots\n"
    "  11 closedot    88 00 22 00 88 00 22 00   close dots\n"
    "  12 user        the user pattern in force when the picture is drawn\n"
    "Texts take \\\" \\\\ \\xNN, ASCII and Hebrew letters (codes 0x80..0x9A), at\n"
    "most 41 bytes.\n"
    "\n"
    "Exit codes: 0 done, 1 failed, 2 usage error.\n";

// Hands back the exit code so that a caller can report and leave in one statement, as in return
// Usage("...").
int Usage(const std::string& message) {
  std::fprintf(stderr, "qez-picture: %s\n(qez-picture --help for usage)\n", message.c_str());
  return kUsageError;
}

// Reads in binary, so the bytes of a picture file arrive unchanged. An empty file counts as read
// and gives empty contents; contents is left alone when the file cannot be opened.
bool ReadWhole(const std::string& path, std::string& contents) {
  struct stat st;
  // On Linux a directory can be opened as a stream and fails only when read, so it is refused
  // before that.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  contents = s.str();
  return !in.bad();
}

// "line N: ..." becomes "FILE:N: ...", the form editors jump to.
void ReportSourceError(const std::string& path, const std::string& error) {
  std::string where = error.rfind("line ", 0) == 0 ? error.substr(5) : " " + error;
  std::fprintf(stderr, "%s:%s\n", path.c_str(), where.c_str());
}

bool EndsWith(const std::string& s, const char* tail) {
  // The size is compared first because s.size() - n is unsigned and would wrap round for a string
  // shorter than the tail.
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Reads a source or a picture file into a stream; false with a message printed.
bool LoadStream(const std::string& path, std::vector<uint8_t>& stream) {
  std::string contents;
  if (!ReadWhole(path, contents)) {
    std::fprintf(stderr, "qez-picture: cannot read %s\n", path.c_str());
    return false;
  }
  // The name alone decides, and case counts: a file ending in .pic is compiled, whatever else is
  // given is taken as the bytes of a picture and left for the loader to judge.
  if (EndsWith(path, ".pic")) {
    std::string error;
    if (!pic::Compile(contents, stream, error)) {
      ReportSourceError(path, error);
      return false;
    }
    return true;
  }
  stream.assign(contents.begin(), contents.end());
  return true;
}

int Compile(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("compile takes SRC.pic OUT.grc");
  std::string source;
  if (!ReadWhole(args[0], source)) {
    std::fprintf(stderr, "qez-picture: cannot read %s\n", args[0].c_str());
    return 1;
  }
  std::vector<uint8_t> stream;
  std::string error;
  // The output is not touched until the source has compiled, so a bad source leaves an earlier
  // OUT.grc in place.
  if (!pic::Compile(source, stream, error)) {
    ReportSourceError(args[0], error);
    return 1;
  }
  // Written beside the target and renamed, so a failed write leaves no
  // half-written picture for the build to pick up.
  std::string temp = args[1] + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(stream.data(), 1, stream.size(), f) == stream.size();
  // fclose writes out what is still buffered, so a full disk may show only here. It stands before
  // && ok so that the file is closed even after a short write.
  if (f) ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), args[1].c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "qez-picture: cannot write %s\n", args[1].c_str());
    return 1;
  }
  return 0;
}

int Decompile(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("decompile takes FILE.grc");
  std::string contents;
  if (!ReadWhole(args[0], contents)) {
    std::fprintf(stderr, "qez-picture: cannot read %s\n", args[0].c_str());
    return 1;
  }
  std::fputs(pic::Decompile(std::vector<uint8_t>(contents.begin(), contents.end())).c_str(),
             stdout);
  // The text may still sit in the buffer after fputs; the flush brings a failed write, such as to
  // a full disk, into the exit code.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Parses a decimal number that must fill the string: "12x" stops at the x and is refused. The
// range is that of int16_t, so callers can cast the result without changing it; a number too big
// for long comes back from strtol as its limit and fails the same range check.
std::optional<long> Whole(const std::string& s, bool allow_sign) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || (!allow_sign && (s[0] == '-' || s[0] == '+'))) return std::nullopt;
  if (v < -32768 || v > 32767) return std::nullopt;
  return v;
}

// Splits at the first separator, so "2/3" gives 2 and 3, while "1,2,3" leaves "2,3" as the second
// part, which Whole refuses. a and b are written only once both parts are good.
bool SplitTwo(const std::string& s, char sep, long& a, long& b) {
  size_t at = s.find(sep);
  if (at == std::string::npos) return false;
  auto x = Whole(s.substr(0, at), true), y = Whole(s.substr(at + 1), true);
  if (!x || !y) return false;
  a = *x;
  b = *y;
  return true;
}

void ChooseDataDir(const std::string& given) {
  // The option wins over the environment, and the environment over the folder beside the program.
  // An empty option or an empty QEZ_DATA counts as not given.
  if (!given.empty()) return files::SetDataDir(given);
  if (const char* env = std::getenv("QEZ_DATA"); env && *env) return files::SetDataDir(env);
  files::SetDataDir(folders::ExecutableDir() + "/data");
}

// The screen as the program has it once started: its glyphs for codes 128..255
// in the upper-half font vector, so texts in pictures read as they will.
void OpenScreen() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  machine::Registers r;
  // The video BIOS call (INT 10h, AX=1120h) that points the INT 1Fh vector at 8x8 glyphs for the
  // upper 128 codes; ES:BP holds the table's address.
  r.ax = 0x1120;
  machine::FarPointer glyphs = machine::FarAddress(GlyphTable);
  r.es = glyphs.segment;
  r.bp = glyphs.offset;
  machine::Intr(0x10, r);
  ClearDevice();
}

// Options may stand before, between or after the two plain arguments. Once the screen is open, a
// picture that fails to load or draw still lets the screen be saved, and the failure is carried in
// ok to the exit code.
int Render(const std::vector<std::string>& args, const std::string& data_dir) {
  std::vector<std::string> plain;
  long num = 1, den = 1, stretch = 1, ox = 20, oy = 20;
  bool origin_given = false;
  double angle = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--scale" || a == "--stretch" || a == "--origin" || a == "--angle") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      // The next argument is taken as the value whatever it looks like, so "--stretch -1" works.
      const std::string& v = args[++i];
      // Signs are allowed on both numbers; only a zero divisor is refused.
      if (a == "--scale" && (!SplitTwo(v, '/', num, den) || den == 0))
        return Usage("--scale takes A/B with whole numbers, B not 0");
      if (a == "--stretch") {
        auto s = Whole(v, true);
        if (!s) return Usage("--stretch takes a whole number");
        stretch = *s;
      }
      if (a == "--origin") {
        if (!SplitTwo(v, ',', ox, oy)) return Usage("--origin takes X,Y");
        origin_given = true;
      }
      if (a == "--angle") {
        char* end = nullptr;
        angle = std::strtod(v.c_str(), &end);
        // An empty value has to be tested by itself: strtod stops at once on the terminating zero,
        // which would otherwise pass for a fully read number.
        if (v.empty() || *end != '\0') return Usage("--angle takes a number of radians");
      }
    } else if (a.rfind("--", 0) == 0) {
      return Usage("unknown option " + a);
    } else {
      plain.push_back(a);
    }
  }
  if (plain.size() != 2) return Usage("render takes N|FILE OUT.png");
  // A negative stretch mirrors the picture leftwards from its origin, so the default moves to the
  // right side: 640 - 20 = 620. An origin given by the user is kept as it is.
  if (!origin_given && stretch < 0) ox = kScreenWidth - 20;
  ChooseDataDir(data_dir);
  OpenScreen();
  PictureHandle handle = nullptr;
  // A plain whole number means a picture of the data directory; a file whose name is just a number
  // can be reached as ./7.
  if (auto n = Whole(plain[0], false)) {
    handle = LoadPicture(static_cast<int16_t>(*n));
    if (!handle)
      std::fprintf(stderr, "qez-picture: loading %s: status %d detail %d\n",
                   files::DataPath(PictureFileName(static_cast<int16_t>(*n))).c_str(),
                   Pictures.PictureStatus, Pictures.PictureDetail);
  } else {
    std::vector<uint8_t> stream;
    // Unlike a picture that fails to load, a file that cannot be read or compiled ends the command
    // here, with no image written.
    if (!LoadStream(plain[0], stream)) return 1;
    handle = PictureFromBytes(stream.data(), static_cast<uint32_t>(stream.size()));
    if (!handle)
      std::fprintf(stderr, "qez-picture: %s: status %d detail %d\n", plain[0].c_str(),
                   Pictures.PictureStatus, Pictures.PictureDetail);
  }
  bool ok = handle != nullptr;
  if (handle) {
    // The casts lose nothing, since Whole has held these values within 16 bits.
    DrawPicture(handle, static_cast<int16_t>(ox), static_cast<int16_t>(oy),
                static_cast<int16_t>(num), static_cast<int16_t>(den), static_cast<int16_t>(stretch),
                angle);
    // Success is judged by the shared status that the drawing leaves in Pictures.
    if (Pictures.PictureStatus != Picture_Ok) {
      std::fprintf(stderr, "qez-picture: drawing stopped: status %d (%s) detail %d\n",
                   Pictures.PictureStatus, PictureStatusName(Pictures.PictureStatus),
                   Pictures.PictureDetail);
      ok = false;
    }
    FreePicture(handle);
  }
  // Reached after a failure too, so that whatever was drawn before the interpreter stopped can be
  // looked at.
  if (!png::WriteIndexed(plain[1], Framebuffer(), kScreenWidth, kScreenHeight, kPalette)) {
    std::fprintf(stderr, "qez-picture: cannot write %s\n", plain[1].c_str());
    return 1;
  }
  return ok ? 0 : 1;
}

// Missing or failing pictures are reported on stderr but do not change the exit code: it is 0 once
// the sheet is written. Pack differs in this.
int Sheet(const std::vector<std::string>& args, const std::string& data_dir) {
  for (const std::string& a : args)
    if (a.rfind("--", 0) == 0) return Usage("unknown option " + a);
  if (args.size() != 1) return Usage("sheet takes OUT.png");
  ChooseDataDir(data_dir);
  OpenScreen();
  // The carriage return makes each progress message overwrite the one before. With no newline to
  // push it out, the text is flushed by hand.
  sheet::Image image = sheet::Build([](int place, int count) {
    std::fprintf(stderr, "\rsheet: picture %d of %d", place, count);
    std::fflush(stderr);
  });
  // Ends the progress line, so the problems below start on a line of their own.
  std::fputc('\n', stderr);
  for (const std::string& line : image.problems) std::fprintf(stderr, "%s\n", line.c_str());
  // The sheet brings its own pixels and size, so it is not bound to the dimensions of the screen.
  if (!png::WriteIndexed(args[0], image.pixels.data(), image.width, image.height, kPalette)) {
    std::fprintf(stderr, "qez-picture: cannot write %s\n", args[0].c_str());
    return 1;
  }
  return 0;
}

// The image is written before the problems decide the exit code, so a pack with a failing picture
// still leaves a screen to inspect, with exit code 1.
int Pack(const std::vector<std::string>& args, const std::string& data_dir) {
  for (const std::string& a : args)
    if (a.rfind("--", 0) == 0) return Usage("unknown option " + a);
  if (args.size() != 2) return Usage("pack takes CODE OUT.png");
  ChooseDataDir(data_dir);
  OpenScreen();
  std::vector<std::string> problems;
  // Draws into the framebuffer that WriteIndexed saves below, which is why the screen has to be
  // open by now.
  sheet::DrawPackScreen(args[0], problems);
  for (const std::string& line : problems) std::fprintf(stderr, "qez-picture: %s\n", line.c_str());
  if (!png::WriteIndexed(args[1], Framebuffer(), kScreenWidth, kScreenHeight, kPalette)) {
    std::fprintf(stderr, "qez-picture: cannot write %s\n", args[1].c_str());
    return 1;
  }
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string data_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--data-dir") {
      if (i + 1 >= argc) return Usage("--data-dir needs a directory");
      data_dir = argv[++i];
      continue;
    }
    args.push_back(a);
  }
  // Has to come before args.front(), which is undefined on an empty vector.
  if (args.empty()) return Usage("no command given");
  std::string command = args.front();
  // With the command's name gone, args[0] is the first argument of the command itself.
  args.erase(args.begin());
  if (command == "compile") return Compile(args);
  if (command == "decompile") return Decompile(args);
  if (command == "render") return Render(args, data_dir);
  if (command == "sheet") return Sheet(args, data_dir);
  if (command == "pack") return Pack(args, data_dir);
  return Usage("unknown command " + command);
}
