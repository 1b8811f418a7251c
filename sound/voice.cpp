// Voice clips: the card's detection, and a ".voc" clip played through the
// kit's voice driver while the keyboard can stop, pause or shorten it.
#include "sound/voice.h"

#include <array>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/timing.h"
#include "platform/trace.h"
#include "sound/kit.h"

VoiceState Voice;

namespace {

constexpr std::array<const char*, 3> PraiseClipFiles = {"tov.voc", "gnehedar.voc", "gmezuyan.voc"};
constexpr const char* RetryClipFile = "taut.voc";
constexpr uint16_t kVoiceBuffers = 4;  // 16 KB of the driver's own memory

void ConsoleLine(const char* text) {
  ConsoleWrite(text);
  ConsoleEndLine();
}

}  // namespace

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
  std::string path = files::DataPath(name.substr(0, 255));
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

void PlayCardClip(const std::string& name) {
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
    ClipControlLoop();
    if (VoiceError() != 0) ReportVoiceError();
  } else {
    ReportVoiceError();
  }
  CardSpeaker(0);
  // The driver reads the file while it plays: the handle stays open until here.
  CloseClipFile(file.handle);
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
