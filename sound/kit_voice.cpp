// The kit's voice driver: plays a Creative Voice File from its open handle in
// the background. The main flow reads the file ahead into the driver's
// buffers (VoiceFeed); the card's end-of-block interrupt starts the next
// buffer and frees the one just played, and ends the output.
//
// Each buffer moves Free -> Filled (main flow) -> Playing -> Free (interrupt
// time); the state is atomic, so the bytes written before Filled are seen by
// the card when it takes the block. A block is started by whichever side
// finds the output waiting: the interrupt at the end of the previous block,
// or the main flow when the interrupt found the next buffer still empty.
#include <array>
#include <atomic>
#include <mutex>

#include "host/trace.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "sound/kit.h"
#include "sound/kit_bus.h"
#include "sound/voc_reader.h"
#include "sound/voice.h"

namespace {

constexpr uint32_t kBufferBytes = 4096;
constexpr int kMaxBuffers = 4;
constexpr uint16_t kDosReadFault = 30;
constexpr uint16_t kDosSeekError = 25;
// The vectors the driver holds while it is initialised.
constexpr std::array<uint8_t, 5> kHeldVectors = {0x08, 0x10, 0x13, 0x23, 0x28};

enum BufferState : uint8_t { kFree, kFilled, kPlaying };

struct Buffer {
  std::atomic<uint8_t> state{kFree};
  VocPiece piece;
  uint8_t* data = nullptr;
  uint32_t physical = 0;  // where the DMA controller finds it
};

struct Driver {
  bool initialised = false;
  uint16_t base = 0x220;
  uint8_t irq = 7;
  bool irq_was_masked = false;
  int buffer_count = 0;
  std::atomic<uint16_t>* status = nullptr;
  std::array<machine::InterruptHandler, kHeldVectors.size()> saved_vectors{};
  machine::InterruptHandler saved_irq_vector = nullptr;

  // The driver's own memory: it is never the program's heap, and it outlives
  // every block the card may still be taking from it.
  alignas(16) std::array<uint8_t, kBufferBytes * kMaxBuffers> memory{};
  std::array<Buffer, kMaxBuffers> buffers;

  // Output.
  std::atomic<bool> active{false};
  std::atomic<bool> stopped{false};
  std::atomic<bool> paused{false};
  std::atomic<bool> starved{false};
  std::atomic<bool> lead_in{false};
  std::atomic<int> playing{0};  // the buffer playing or next to play
  int filling = 0;              // the next buffer to fill (main flow)
  bool read_to_end = false;     // the end of the file is in a buffer
  // Passes of a loop already read ahead but no longer wanted (VoiceBreakLoop):
  // those of loop skip_loop from pass skip_from_pass on.
  std::atomic<uint32_t> skip_loop{0};
  std::atomic<uint32_t> skip_from_pass{0};
  uint16_t handle = 0;
  VocReader reader;
  std::atomic<uint16_t> error{0};
  std::atomic<uint16_t> dos_error{0};
} driver;

// The main flow and the interrupt both program the DSP; a sequence of writes
// must not be cut into by the other side (the real driver shuts interrupts
// off around them).
std::mutex dsp_lock;

template <size_t I>
void HeldVector() {
  if (machine::InterruptHandler previous = driver.saved_vectors[I]) previous();
}
constexpr std::array<machine::InterruptHandler, kHeldVectors.size()> kHeldHandlers = {
    HeldVector<0>, HeldVector<1>, HeldVector<2>, HeldVector<3>, HeldVector<4>};

bool ReadHandle(void* context, uint8_t* buffer, uint32_t count, uint32_t& got, uint16_t& error) {
  uint16_t handle = *static_cast<uint16_t*>(context);
  if (DosRead(handle, buffer, count, got)) return true;
  error = kDosReadFault;
  return false;
}

bool SeekHandle(void* context, uint32_t offset, uint16_t& error) {
  uint16_t handle = *static_cast<uint16_t*>(context);
  uint32_t position = 0;
  if (offset <= 0x7FFFFFFF && DosSeek(handle, static_cast<int32_t>(offset), 0, position))
    return true;
  error = kDosSeekError;
  return false;
}

void EndOutput() {
  if (!driver.active.exchange(false)) return;
  driver.status->store(0);
  trace::Event("voice end");
}

void ProgramBlock(uint8_t time_constant, bool silence, uint32_t physical, uint32_t length) {
  uint16_t base = driver.base;
  kit::DspWrite(base, 0x40);
  kit::DspWrite(base, time_constant);
  uint32_t last = length - 1;
  if (!silence) {
    machine::PortOut(0x0A, 0x05);  // mask channel 1
    machine::PortOut(0x0C, 0x00);  // flip-flop to the low byte
    machine::PortOut(0x0B, 0x49);  // single transfer, memory to card, channel 1
    machine::PortOut(0x02, static_cast<uint8_t>(physical & 0xFF));
    machine::PortOut(0x02, static_cast<uint8_t>((physical >> 8) & 0xFF));
    machine::PortOut(0x83, static_cast<uint8_t>((physical >> 16) & 0xFF));
    machine::PortOut(0x03, static_cast<uint8_t>(last & 0xFF));
    machine::PortOut(0x03, static_cast<uint8_t>((last >> 8) & 0xFF));
    machine::PortOut(0x0A, 0x01);  // unmask channel 1
  }
  kit::DspWrite(base, silence ? 0x80 : 0x14);
  kit::DspWrite(base, static_cast<uint8_t>(last & 0xFF));
  kit::DspWrite(base, static_cast<uint8_t>((last >> 8) & 0xFF));
}

// Starts the buffer at `playing`, skipping the passes of a loop that was left
// at once; ends the output at the end of the file. With dsp_lock held.
void StartNextBlock() {
  for (int tries = 0; tries <= driver.buffer_count; ++tries) {
    if (driver.stopped.load() || !driver.active.load()) return;
    if (driver.paused.load()) {
      driver.starved.store(true);
      return;
    }
    int index = driver.playing.load();
    Buffer& b = driver.buffers[index];
    if (b.state.load(std::memory_order_acquire) != kFilled) {
      driver.starved.store(true);
      return;
    }
    const VocPiece& piece = b.piece;
    if (piece.kind == VocPieceKind::kEnd || piece.kind == VocPieceKind::kError) {
      EndOutput();
      return;
    }
    if (piece.in_loop && piece.loop == driver.skip_loop.load() &&
        piece.pass >= driver.skip_from_pass.load()) {
      b.state.store(kFree, std::memory_order_release);
      driver.playing.store((index + 1) % driver.buffer_count);
      continue;
    }
    b.state.store(kPlaying);
    ProgramBlock(piece.time_constant, piece.kind == VocPieceKind::kSilence, b.physical,
                 piece.length);
    return;
  }
}

void VoiceInterrupt() {
  machine::PortIn(driver.base + kit::kDspDataWaitingPort);  // acknowledges the card
  if (driver.active.load()) {
    std::lock_guard<std::mutex> guard(dsp_lock);
    if (driver.lead_in.exchange(false)) {
      // The short silence every output begins with.
    } else {
      int index = driver.playing.load();
      driver.buffers[index].state.store(kFree, std::memory_order_release);
      driver.playing.store((index + 1) % driver.buffer_count);
    }
    StartNextBlock();
  }
  machine::PortOut(0x20, 0x20);  // end of interrupt
}

}  // namespace

uint16_t VoiceInit(uint16_t buffers, std::atomic<uint16_t>* status) {
  if (driver.initialised) return 3;
  if (buffers < 1 || buffers > kMaxBuffers || status == nullptr) return 2;
  driver.base = Voice.CardBasePort;
  driver.irq = Voice.CardIrq;
  if (kit::DspResetAt(driver.base) != 0) return 1;
  driver.buffer_count = buffers;
  for (int i = 0; i < buffers; ++i) {
    Buffer& b = driver.buffers[i];
    b.data = driver.memory.data() + i * kBufferBytes;
    machine::FarPointer far = machine::FarAddress(b.data);
    b.physical = (uint32_t{far.segment} << 4) + far.offset;
    b.state.store(kFree);
  }
  for (size_t i = 0; i < kHeldVectors.size(); ++i) {
    driver.saved_vectors[i] = machine::GetIntVec(kHeldVectors[i]);
    machine::SetIntVec(kHeldVectors[i], kHeldHandlers[i]);
  }
  uint8_t irq_vector = static_cast<uint8_t>(0x08 + driver.irq);
  driver.saved_irq_vector = machine::GetIntVec(irq_vector);
  machine::SetIntVec(irq_vector, VoiceInterrupt);
  uint8_t mask = machine::PortIn(0x21);
  driver.irq_was_masked = (mask >> driver.irq) & 1;
  machine::PortOut(0x21, static_cast<uint8_t>(mask & ~(1u << driver.irq)));
  driver.status = status;
  driver.status->store(0);
  driver.error.store(0);
  driver.dos_error.store(0);
  driver.initialised = true;
  return 0;
}

void VoiceTerminate() {
  if (!driver.initialised) return;
  VoiceStop();
  kit::DspResetAt(driver.base);
  uint8_t mask = machine::PortIn(0x21);
  if (driver.irq_was_masked) mask = static_cast<uint8_t>(mask | (1u << driver.irq));
  machine::PortOut(0x21, mask);
  machine::SetIntVec(static_cast<uint8_t>(0x08 + driver.irq), driver.saved_irq_vector);
  for (size_t i = 0; i < kHeldVectors.size(); ++i)
    machine::SetIntVec(kHeldVectors[i], driver.saved_vectors[i]);
  driver.initialised = false;
  driver.status = nullptr;
}

void CardSpeaker(uint16_t on) {
  std::lock_guard<std::mutex> guard(dsp_lock);
  kit::DspWrite(driver.initialised ? driver.base : Voice.CardBasePort, on ? 0xD1 : 0xD3);
}

void VoiceFeed() {
  if (!driver.initialised || !driver.active.load()) return;
  for (int n = 0; n < driver.buffer_count && !driver.read_to_end; ++n) {
    Buffer& b = driver.buffers[driver.filling];
    if (b.state.load(std::memory_order_acquire) != kFree) break;
    b.piece = VocNext(driver.reader, b.data, kBufferBytes);
    if (b.piece.kind == VocPieceKind::kError) {
      driver.error.store(b.piece.error);
      driver.dos_error.store(b.piece.dos_error);
    }
    if (b.piece.kind == VocPieceKind::kEnd || b.piece.kind == VocPieceKind::kError)
      driver.read_to_end = true;
    b.state.store(kFilled, std::memory_order_release);
    driver.filling = (driver.filling + 1) % driver.buffer_count;
  }
  if (driver.starved.load()) {
    std::lock_guard<std::mutex> guard(dsp_lock);
    if (driver.starved.exchange(false)) StartNextBlock();
  }
}

uint16_t VoiceOutputFile(uint16_t handle) {
  if (!driver.initialised) {
    driver.error.store(kVoiceNotReady);
    driver.dos_error.store(0);
    return kVoiceNotReady;
  }
  if (driver.active.load()) {
    driver.error.store(kVoiceBusy);
    driver.dos_error.store(0);
    return kVoiceBusy;
  }
  driver.handle = handle;
  VocSource source;
  source.context = &driver.handle;
  source.read = ReadHandle;
  source.seek = SeekHandle;
  uint16_t dos_error = 0;
  uint16_t result = VocStart(driver.reader, source, dos_error);
  driver.error.store(result);
  driver.dos_error.store(dos_error);
  if (result != 0) return result;

  for (int i = 0; i < driver.buffer_count; ++i) driver.buffers[i].state.store(kFree);
  driver.playing.store(0);
  driver.filling = 0;
  driver.read_to_end = false;
  driver.skip_loop.store(0);
  driver.stopped.store(false);
  driver.paused.store(false);
  driver.starved.store(false);
  driver.status->store(0xFFFF);
  driver.active.store(true);
  VoiceFeed();
  // Every output begins with one sample of silence, so that even a file with
  // no sound ends at interrupt time, after the caller has seen it start.
  std::lock_guard<std::mutex> guard(dsp_lock);
  driver.lead_in.store(true);
  ProgramBlock(0xA5, true, 0, 1);
  return 0;
}

void VoiceStop() {
  if (!driver.initialised) return;
  {
    std::lock_guard<std::mutex> guard(dsp_lock);
    driver.stopped.store(true);
    if (driver.active.load()) kit::DspWrite(driver.base, 0xD0);
  }
  EndOutput();
}

void VoicePause() {
  if (!driver.initialised || !driver.active.load()) return;
  std::lock_guard<std::mutex> guard(dsp_lock);
  driver.paused.store(true);
  kit::DspWrite(driver.base, 0xD0);
}

void VoiceContinue() {
  if (!driver.initialised || !driver.active.load()) return;
  std::lock_guard<std::mutex> guard(dsp_lock);
  driver.paused.store(false);
  kit::DspWrite(driver.base, 0xD4);
  if (driver.starved.exchange(false)) StartNextBlock();
}

void VoiceBreakLoop(uint16_t mode) {
  if (!driver.initialised || !driver.active.load()) return;
  // The reader is ahead of what is heard: the passes it has read beyond the
  // one playing (and for mode 1 the rest of that one too) are skipped when
  // their turn comes.
  uint32_t loop = driver.reader.loop;
  if (loop == 0) return;
  const VocPiece& heard = driver.buffers[driver.playing.load()].piece;
  uint32_t pass = heard.in_loop && heard.loop == loop ? heard.pass : 1;
  driver.skip_from_pass.store(mode == 1 ? pass : pass + 1);
  driver.skip_loop.store(loop);
  VocBreakLoop(driver.reader, mode);
}

uint16_t VoiceError() {
  return driver.error.load();
}

uint16_t VoiceDosError() {
  return driver.dos_error.load();
}
