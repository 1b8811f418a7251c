// Voice clips: the card's detection, and a ".voc" clip played through the
// kit's voice driver while the keyboard can stop, pause or shorten it.
#include "sound/voice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <vector>

#include "host/trace.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/timing.h"
#include "sound/kit.h"
#include "sound/voc_reader.h"

VoiceState Voice;

namespace {

constexpr std::array<const char*, 3> PraiseClipFiles = {"tov.voc", "gnehedar.voc", "gmezuyan.voc"};
constexpr const char* RetryClipFile = "taut.voc";
constexpr uint16_t kVoiceBuffers = 4;  // 16 KB of the driver's own memory

void ConsoleLine(const char* text) {
  ConsoleWrite(text);
  ConsoleEndLine();
}

std::string user_clip_folder;

// Larger than ten minutes of speech at the clips' rate: not a clip.
constexpr int32_t kMaxUserClipBytes = 16 << 20;

// Why a parent's clip cannot be played, or nullptr when the driver reads it
// to its end with sound in it. The whole file is walked as the driver will,
// so that a clip broken half-way is not cut off in the middle of a praise.
const char* UserClipFault(const std::string& path) {
  ByteFile file;
  if (OpenBytes(file, path) != 0) return "it cannot be opened";
  int32_t size = 0;
  std::vector<uint8_t> bytes;
  uint32_t got = 0;
  bool read = FileSize(file, size) == 0 && size <= kMaxUserClipBytes;
  if (read) {
    bytes.resize(static_cast<size_t>(size));
    read = BlockRead(file, bytes.data(), static_cast<uint32_t>(size), got) == 0 &&
           got == static_cast<uint32_t>(size);
  }
  CloseBytes(file);
  if (!read) return size > kMaxUserClipBytes ? "it is too large" : "it cannot be read";
  VocMemory memory{bytes.data(), bytes.size()};
  VocReader reader;
  uint16_t dos_error = 0;
  if (VocStart(reader, VocMemorySource(memory), dos_error) != 0)
    return "it is not a Creative Voice File (qez-clip makes one)";
  std::vector<uint8_t> buffer(4096);
  bool sound = false;
  for (;;) {
    const VocPiece piece = VocNext(reader, buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (piece.kind == VocPieceKind::kError) return "its sound is damaged";
    if (piece.kind == VocPieceKind::kEnd) break;
    // An endless repeat would hold the child for ever: its first pass will do.
    if (piece.in_loop && piece.pass > 1) VocBreakLoop(reader, 1);
    sound = sound || (piece.kind == VocPieceKind::kSamples && piece.length > 0);
  }
  return sound ? nullptr : "it holds no sound";
}

// The parent's clip of this name when there is one that plays, else the
// program's own in the language in use; a broken one is said once a run on
// stderr.
std::string ClipPath(const std::string& name) {
  if (!user_clip_folder.empty() && name.find('/') == std::string::npos) {
    const std::string user = user_clip_folder + "/" + name;
    ByteFile probe;
    const int16_t opened = OpenBytes(probe, user);
    if (opened == 0) CloseBytes(probe);
    if (opened != files::kFileNotFound && opened != files::kPathNotFound) {
      const char* fault = UserClipFault(user);
      if (!fault) return user;
      static std::set<std::string> reported;
      if (reported.insert(name).second)
        program::Complain("the clip %s is not played (%s); qez's own %s plays instead",
                          user.c_str(), fault, name.c_str());
    }
  }
  return files::DataPath(name.find('/') == std::string::npos ? Voice.ClipFolder + name : name);
}

}  // namespace

bool HasUserClip(const std::string& name) {
  return !user_clip_folder.empty() && ClipPath(name) == user_clip_folder + "/" + name;
}

void SetUserClipFolder(const std::string& dir) {
  user_clip_folder = dir;
  while (user_clip_folder.size() > 1 && user_clip_folder.back() == '/') user_clip_folder.pop_back();
}

void DetectSoundCard() {
  Voice.CardBasePort = 0x210;
  for (uint16_t port : {0x220, 0x230, 0x240, 0x250, 0x260}) {
    if ((CardCheck() & kCardDsp) == 0) Voice.CardBasePort = port;
  }
  if ((CardCheck() & kCardDsp) == 0) return;
  uint8_t line = ScanCardIrq();
  if (line == 0) return;
  Voice.CardIrq = line;
  if (VoiceInit(kVoiceBuffers, &Voice.VoiceStatus) != 0) return;
  Voice.CardReady = true;
  CardSpeaker(0);
}

void PlayPraiseClip() {
  if (Voice.VoiceMode != VoiceCard) return;
  int n = RandomBelow(3);
  PlayCardClip(PraiseClipFiles[n]);
}

void PlayRetryClip() {
  if (Voice.VoiceMode != VoiceCard) return;
  PlayCardClip(RetryClipFile);
}

ClipFile OpenClipFile(const std::string& name) {
  ClipFile file;
  uint16_t error = 0;
  // A name is at most 255 characters, and the open service stops at a zero.
  std::string path = ClipPath(name.substr(0, 255));
  if (!DosOpen(path, 0, file.handle, error)) {
    file.handle = 0;
    file.failed = true;
    return file;
  }
  file.failed = false;
  return file;
}

void CloseClipFile(uint16_t handle) {
  DosClose(handle);
}

namespace {

// Plays name through the card with control running the clip until its end.
template <typename Control>
void PlayClipWith(const std::string& name, Control control) {
  // Before the driver is initialised it has no buffers and no interrupt, and
  // its speaker switch would wait for ever: a clip is then left out.
  if (!Voice.CardReady) return;
  ClipFile file = OpenClipFile(name);
  if (file.failed) {
    ConsoleWrite("Open ");
    ConsoleWrite(name);
    ConsoleWrite(" error ...");
    ConsoleEndLine();
    return;
  }
  CardSpeaker(1);
  uint16_t r = VoiceOutputFile(file.handle);
  if (r == 0) {
    trace::Event("voice start %s", name.c_str());
    control();
    if (VoiceError() != 0) ReportVoiceError();
  } else {
    ReportVoiceError();
  }
  CardSpeaker(0);
  // The driver reads the file while it plays: the handle stays open until here.
  CloseClipFile(file.handle);
}

// Until the clip ends, or a key waiting or stop_asked stops it. The key is
// left waiting, for the screen to act on as if no clip had played.
bool SpokenControlLoop(bool (*stop_asked)()) {
  bool stopped = false;
  do {
    VoiceFeed();
    if (!stopped && (KeyWaiting() || (stop_asked && stop_asked()))) {
      VoiceStop();
      stopped = true;
    }
  } while ((Voice.VoiceStatus.load() & 0xFF) != 0);
  return stopped;
}

}  // namespace

void PlayCardClip(const std::string& name) {
  PlayClipWith(name, ClipControlLoop);
}

bool PlaySpokenClip(const std::string& name, bool (*stop_asked)()) {
  bool stopped = false;
  PlayClipWith(name, [&] { stopped = SpokenControlLoop(stop_asked); });
  return stopped;
}

void ClipControlLoop() {
  do {
    VoiceFeed();
    if (KeyWaiting()) {
      int k = ReadKeyCode();
      if (k == 0 && KeyWaiting()) k = 256 + ReadKeyCode();
      switch (k) {
        case KeyEsc:
          VoiceStop();
          ConsoleLine("     Voice Stopped ....");
          break;
        case ' ':
          VoicePause();
          ConsoleLine("     Pause ....");
          ConsoleLine("     Press any key to continue ....");
          ReadKeyCode();
          VoiceContinue();
          break;
        case KeyEnter:
          VoiceBreakLoop(1);
          ConsoleLine("     Break-out takes place immediately ....");
          break;
        case '\t':
          VoiceBreakLoop(0);
          ConsoleLine("     Break-out takes place after the current loop finishes ....");
          break;
        default:
          break;
      }
    }
  } while ((Voice.VoiceStatus.load() & 0xFF) != 0);
}

void ReportVoiceError() {
  uint16_t e = VoiceError();
  ConsoleWrite("Driver error = ");
  ConsoleWriteInt(e);
  ConsoleEndLine();
  if (e != 6 && e != 2) {
    ConsoleWrite("DOS error = ");
    ConsoleWriteInt(VoiceDosError());
    ConsoleEndLine();
  }
}
