// tunec: the tune compiler. Turns the readable sources of data/tune/ into the
// byte layouts the player reads, as C++ arrays.
//
//   tunec tune SOURCE OUT.cpp SYMBOL         a TuneData block
//   tunec instruments SOURCE OUT.cpp SYMBOL  a table of 16-byte SBI records
//
// Tune source: one directive or event a word; a word starting with '#' starts
// a comment that runs to the end of the line.
//   tempo T            the tune's tempo (1.0 = 18.2 ticks a second)
//   bar N / pickup N   bar length and pickup in ticks, for the '|' checks
//   voice [NAME]       starts the next voice (at most four)
//   instrument N  velocity N  transpose N  sharp PC  flat PC  natural PC
//   NOTE/TICKS         a note: C D E F G A B, then # or b, then the octave
//                      (C4 = 48, A4 = 57, which the speaker sounds at 440 Hz)
//   rest/TICKS         silence; TICKS 1..256
//   |                  bar line: the voice must stand at a bar's start
// Every voice must last the same number of ticks, so that the voices stay
// together when they start again.
//
// Instrument source: "instrument INDEX NAME...", then the lines
//   modulator KEY=VALUE...  carrier KEY=VALUE...  (keys tremolo vibrato
//   sustaining ksr mult ksl level attack decay sustain release wave)
//   voice feedback=N connection=fm|additive
// Every index from 0 to the highest must be given once.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sound/real6.h"

namespace {

struct Failure {
  std::string message;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
  throw Failure{file + ":" + std::to_string(line) + ": " + message};
}

struct Word {
  std::string text;
  int line;
};

std::vector<Word> ReadWords(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Failure{"cannot read " + path};
  std::vector<Word> words;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::istringstream words_in(line);
    for (std::string w; words_in >> w;) {
      if (w[0] == '#') break;  // a comment; a '#' inside a word is a sharp
      words.push_back({w, n});
    }
  }
  return words;
}

long Number(const std::string& file, const Word& w, long min, long max) {
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(w.text, &used, 0);
  } catch (...) {
    Fail(file, w.line, "'" + w.text + "' is not a number");
  }
  if (used != w.text.size() || v < min || v > max)
    Fail(file, w.line,
         "'" + w.text + "' is not within " + std::to_string(min) + ".." + std::to_string(max));
  return v;
}

int PitchClassOf(const std::string& name) {
  static const std::map<char, int> kLetters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                               {'G', 7}, {'A', 9}, {'B', 11}};
  if (name.empty() || !kLetters.count(name[0])) return -1;
  int pc = kLetters.at(name[0]);
  if (name.size() == 2 && name[1] == '#') return (pc + 1) % 12;
  if (name.size() == 2 && name[1] == 'b') return (pc + 11) % 12;
  return name.size() == 1 ? pc : -1;
}

// ---- Tunes.

struct Voice {
  std::string name;
  std::vector<uint8_t> events;
  long ticks = 0;
};

std::vector<uint8_t> CompileTune(const std::string& path) {
  std::vector<Word> words = ReadWords(path);
  std::vector<Voice> voices;
  double tempo = 1.0;
  long bar = 0, pickup = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    auto argument = [&]() -> const Word& {
      if (i + 1 >= words.size()) Fail(path, w.line, w.text + " wants a value");
      return words[++i];
    };
    auto command = [&](uint8_t code, uint8_t value) {
      if (voices.empty()) Fail(path, w.line, w.text + " before the first voice");
      voices.back().events.push_back(code);
      voices.back().events.push_back(value);
    };
    if (w.text == "tempo") {
      const Word& t = argument();
      try {
        tempo = std::stod(t.text);
      } catch (...) {
        Fail(path, t.line, "bad tempo");
      }
    } else if (w.text == "bar") {
      bar = Number(path, argument(), 1, 100000);
    } else if (w.text == "pickup") {
      pickup = Number(path, argument(), 0, 100000);
    } else if (w.text == "voice") {
      Voice v;
      if (i + 1 < words.size() && words[i + 1].line == w.line) v.name = words[++i].text;
      voices.push_back(v);
      if (voices.size() > 4) Fail(path, w.line, "at most four voices");
    } else if (w.text == "instrument") {
      command(253, static_cast<uint8_t>(Number(path, argument(), 0, 255)));
    } else if (w.text == "velocity") {
      command(254, static_cast<uint8_t>(Number(path, argument(), 0, 127)));
    } else if (w.text == "transpose") {
      command(249, static_cast<uint8_t>(static_cast<int8_t>(Number(path, argument(), -128, 127))));
    } else if (w.text == "sharp" || w.text == "flat" || w.text == "natural") {
      const Word& a = argument();
      int pc = PitchClassOf(a.text);
      if (pc < 0) pc = static_cast<int>(Number(path, a, 0, 11));
      command(w.text == "sharp" ? 251 : w.text == "flat" ? 250 : 252, static_cast<uint8_t>(pc));
    } else if (w.text == "|") {
      if (voices.empty() || bar == 0)
        Fail(path, w.line, "a bar line wants a voice and a bar length");
      long t = voices.back().ticks;
      if (t < pickup || (t - pickup) % bar != 0)
        Fail(path, w.line,
             "bar line at tick " + std::to_string(t) + " of voice " +
                 std::to_string(voices.size() - 1) + ", not at a bar's start");
    } else {
      auto slash = w.text.find('/');
      if (slash == std::string::npos) Fail(path, w.line, "unknown word '" + w.text + "'");
      std::string pitch = w.text.substr(0, slash);
      long ticks = Number(path, {w.text.substr(slash + 1), w.line}, 1, 256);
      uint8_t code;
      if (pitch == "rest") {
        code = 255;
      } else {
        size_t digits = pitch.find_first_of("0123456789");
        int pc = digits == std::string::npos ? -1 : PitchClassOf(pitch.substr(0, digits));
        if (pc < 0) Fail(path, w.line, "bad note '" + pitch + "'");
        long octave = Number(path, {pitch.substr(digits), w.line}, 0, 10);
        long note = 12 * octave + pc;
        if (pitch[1] == 'b' && pc == 11) note -= 12;  // Cb belongs to the octave below
        if (pitch[1] == '#' && pc == 0) note += 12;   // B# to the one above
        if (note < 0 || note > 127) Fail(path, w.line, "note '" + pitch + "' out of range");
        code = static_cast<uint8_t>(note);
      }
      command(code, static_cast<uint8_t>(ticks - 1));
      voices.back().ticks += ticks;
    }
  }
  if (voices.empty()) Fail(path, 0, "no voices");
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(voices.size()));
  Real6 t = RealFromDouble(tempo);
  out.insert(out.end(), t.bytes.begin(), t.bytes.end());
  for (const Voice& v : voices) {
    size_t count = v.events.size() / 2;
    if (count < 1 || count > 255)
      Fail(path, 0, "voice " + v.name + " has " + std::to_string(count) + " events (1..255)");
    if (v.ticks != voices[0].ticks)
      Fail(path, 0,
           "voice " + v.name + " lasts " + std::to_string(v.ticks) + " ticks, voice " +
               voices[0].name + " " + std::to_string(voices[0].ticks));
    if (v.events[v.events.size() - 2] >= 128 && v.events[v.events.size() - 2] != 255)
      Fail(path, 0, "voice " + v.name + " ends with a command");
    out.push_back(static_cast<uint8_t>(count & 0xFF));
    out.push_back(static_cast<uint8_t>(count >> 8));
  }
  for (const Voice& v : voices) out.insert(out.end(), v.events.begin(), v.events.end());
  return out;
}

// ---- Instruments.

struct Field {
  int shift;
  int bits;
  int byte;  // the modulator's byte; the carrier's is the next one
};

std::vector<uint8_t> CompileInstruments(const std::string& path) {
  static const std::map<std::string, Field> kOperatorFields = {
      {"tremolo", {7, 1, 0}}, {"vibrato", {6, 1, 0}}, {"sustaining", {5, 1, 0}},
      {"ksr", {4, 1, 0}},     {"mult", {0, 4, 0}},    {"ksl", {6, 2, 2}},
      {"level", {0, 6, 2}},   {"attack", {4, 4, 4}},  {"decay", {0, 4, 4}},
      {"sustain", {4, 4, 6}}, {"release", {0, 4, 6}}, {"wave", {0, 2, 8}}};
  std::ifstream in(path);
  if (!in) throw Failure{"cannot read " + path};
  std::map<long, std::vector<uint8_t>> records;
  std::vector<uint8_t>* current = nullptr;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string head;
    if (!(words >> head)) continue;
    if (head == "instrument") {
      std::string index;
      words >> index;
      long i = Number(path, {index, n}, 0, 127);
      if (records.count(i)) Fail(path, n, "instrument " + index + " given twice");
      current = &records[i];
      current->assign(16, 0);
      continue;
    }
    if (!current) Fail(path, n, "'" + head + "' before the first instrument");
    if (head != "modulator" && head != "carrier" && head != "voice")
      Fail(path, n, "unknown line '" + head + "'");
    for (std::string kv; words >> kv;) {
      auto eq = kv.find('=');
      if (eq == std::string::npos) Fail(path, n, "'" + kv + "' is not KEY=VALUE");
      std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
      if (head == "voice") {
        if (key == "feedback") {
          (*current)[10] =
              static_cast<uint8_t>(((*current)[10] & 0x01) | (Number(path, {value, n}, 0, 7) << 1));
        } else if (key == "connection") {
          if (value != "fm" && value != "additive") Fail(path, n, "connection is fm or additive");
          (*current)[10] = static_cast<uint8_t>(((*current)[10] & 0x0E) | (value == "additive"));
        } else {
          Fail(path, n, "unknown voice key '" + key + "'");
        }
        continue;
      }
      auto f = kOperatorFields.find(key);
      if (f == kOperatorFields.end()) Fail(path, n, "unknown operator key '" + key + "'");
      long v = Number(path, {value, n}, 0, (1 << f->second.bits) - 1);
      int byte = f->second.byte + (head == "carrier" ? 1 : 0);
      uint8_t mask = static_cast<uint8_t>(((1 << f->second.bits) - 1) << f->second.shift);
      (*current)[byte] = static_cast<uint8_t>(((*current)[byte] & ~mask) | (v << f->second.shift));
    }
  }
  std::vector<uint8_t> out;
  long expected = 0;
  for (const auto& [index, record] : records) {
    if (index != expected) Fail(path, 0, "instrument " + std::to_string(expected) + " is missing");
    out.insert(out.end(), record.begin(), record.end());
    ++expected;
  }
  return out;
}

void WriteArray(const std::string& path, const std::string& symbol, const std::string& source,
                const std::vector<uint8_t>& bytes, bool records) {
  std::ofstream out(path);
  out << "// Built by tunec from " << source << "; do not edit.\n";
  out << "#include \"sound/tune_data.h\"\n\n";
  if (records)
    out << "const uint8_t " << symbol << "[" << bytes.size() / 16 << "][16] = {\n";
  else
    out << "const uint8_t " << symbol << "[" << bytes.size() << "] = {\n";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << (records ? "    {" : "    ");
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
    out << hex;
    if (i % 16 == 15 || i + 1 == bytes.size())
      out << (records ? "},\n" : "\n");
    else
      out << ' ';
  }
  out << "};\n";
  if (!out) throw Failure{"cannot write " + path};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: tunec tune|instruments SOURCE OUT.cpp SYMBOL\n");
    return 2;
  }
  std::string kind = argv[1];
  try {
    if (kind == "tune")
      WriteArray(argv[3], argv[4], argv[2], CompileTune(argv[2]), false);
    else if (kind == "instruments")
      WriteArray(argv[3], argv[4], argv[2], CompileInstruments(argv[2]), true);
    else
      throw Failure{"unknown kind '" + kind + "'"};
  } catch (const Failure& f) {
    std::fprintf(stderr, "tunec: %s\n", f.message.c_str());
    return 1;
  }
  return 0;
}
