/*
 * Models the PC hardware and BIOS services the program reaches through interrupts, ports and
 * segment:offset addresses. Port accesses try the fixed interrupt controller and timer ports
 * first, then a table of attached devices. A font travels from FarAddress, which makes up an
 * address for it, through Int10, which stores that address, to UpperFont, which turns it back into
 * a pointer. RaiseIrq checks the mask set through port 21h before it calls a stored vector.
 */
#include "platform/machine.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/devices/pit.h"
#include "platform/mouse_driver.h"

namespace machine {
namespace {

// The BIOS's own upper-half font: blank glyphs.
const uint8_t kBiosUpperFont[1024] = {};
constexpr FarPointer kBiosUpperFontAddress{0xF000, 0xFA6E};

struct FarBlock {
  FarPointer address;
  const void* block;
};

struct MachineState {
  std::array<std::atomic<InterruptHandler>, 256> vectors{};
  std::mutex far_lock;
  std::vector<FarBlock> far_blocks;
  uint16_t next_far_segment = 0x2000;
  FarPointer font_vector = kBiosUpperFontAddress;
  std::atomic<uint8_t> pic_mask{0xB8};
  std::array<PortDevice, 16> devices{};
  std::atomic<int> device_count{0};
} state;

void Int10(Registers& regs) {
  if (regs.ax == 0x1130) {
    regs.es = state.font_vector.segment;
    regs.bp = state.font_vector.offset;
    regs.cx = 8;
    regs.dx = 24;
  } else if (regs.ax == 0x1120) {
    state.font_vector = FarPointer{regs.es, regs.bp};
  }
}

}  // namespace

void SetIntVec(uint8_t vector, InterruptHandler handler) {
  state.vectors[vector].store(handler);
}

InterruptHandler GetIntVec(uint8_t vector) {
  return state.vectors[vector].load();
}

// A block keeps one address however often it is asked for. Only the pointer is recorded, so the
// block must outlive its use through that address.
FarPointer FarAddress(const void* block) {
  if (block == kBiosUpperFont) return kBiosUpperFontAddress;
  std::lock_guard<std::mutex> guard(state.far_lock);
  for (const FarBlock& b : state.far_blocks)
    if (b.block == block) return b.address;
  FarPointer address{state.next_far_segment, 0};
  state.next_far_segment = static_cast<uint16_t>(state.next_far_segment + 0x100);
  state.far_blocks.push_back({address, block});
  return address;
}

// Only the exact address handed out is found; one with an offset into a block gives nullptr.
const void* NearAddress(FarPointer pointer) {
  if (pointer == kBiosUpperFontAddress) return kBiosUpperFont;
  std::lock_guard<std::mutex> guard(state.far_lock);
  for (const FarBlock& b : state.far_blocks)
    if (b.address == pointer) return b.block;
  return nullptr;
}

const uint8_t* UpperFont() {
  const void* font = NearAddress(state.font_vector);
  return font ? static_cast<const uint8_t*>(font) : kBiosUpperFont;
}

void Intr(uint8_t interrupt, Registers& regs) {
  switch (interrupt) {
    case 0x10:
      Int10(regs);
      break;
    case 0x33:
      mouse_driver::Int33(regs);
      break;
    default:
      break;
  }
}

uint8_t PortIn(uint16_t port) {
  if (port == 0x21) return state.pic_mask.load();
  if (port == 0x20) return 0;
  if ((port >= 0x40 && port <= 0x43) || port == 0x61) return pit::PortIn(port);
  int n = state.device_count.load();
  for (int i = 0; i < n; ++i) {
    const PortDevice& d = state.devices[i];
    if (port >= d.first_port && port <= d.last_port && d.in) return d.in(port);
  }
  // A port that no device answers reads as all ones.
  return 0xFF;
}

void PortOut(uint16_t port, uint8_t value) {
  if (port == 0x21) {
    state.pic_mask.store(value);
    return;
  }
  if (port == 0x20) return;  // end of interrupt: nothing to do in this model
  if ((port >= 0x40 && port <= 0x43) || port == 0x61) {
    pit::PortOut(port, value);
    return;
  }
  int n = state.device_count.load();
  for (int i = 0; i < n; ++i) {
    const PortDevice& d = state.devices[i];
    if (port >= d.first_port && port <= d.last_port && d.out) {
      d.out(port, value);
      return;
    }
  }
}

// Devices are attached before the audio device starts; the table is only read
// afterwards.
void AttachPortDevice(const PortDevice& device) {
  int n = state.device_count.load();
  for (int i = 0; i < n; ++i) {
    if (state.devices[i].first_port == device.first_port) {
      // A device with the same first port is replaced in place, so attaching twice takes one slot.
      state.devices[i] = device;
      return;
    }
  }
  if (n < static_cast<int>(state.devices.size())) {
    state.devices[n] = device;
    // The count goes up after the entry is filled, so a reader that sees the new count finds a
    // complete device.
    state.device_count.store(n + 1);
  }
}

void DetachPortDevice(uint16_t first_port) {
  int n = state.device_count.load();
  for (int i = 0; i < n; ++i) {
    if (state.devices[i].first_port == first_port) {
      // Closing the gap keeps the order, which matters because the first matching device answers a
      // port.
      for (int j = i; j + 1 < n; ++j) state.devices[j] = state.devices[j + 1];
      state.device_count.store(n - 1);
      return;
    }
  }
}

void RaiseIrq(int line) {
  if (line < 0 || line > 7) return;
  if (state.pic_mask.load() & (1u << line)) return;
  InterruptHandler handler = GetIntVec(static_cast<uint8_t>(0x08 + line));
  if (handler) handler();
}

void Reset() {
  for (auto& v : state.vectors) v.store(nullptr);
  {
    std::lock_guard<std::mutex> guard(state.far_lock);
    // Addresses handed out before a reset no longer resolve.
    state.far_blocks.clear();
    state.next_far_segment = 0x2000;
  }
  state.font_vector = kBiosUpperFontAddress;
  state.pic_mask.store(0xB8);
  state.device_count.store(0);
  pit::Reset();
  mouse_driver::Reset();
}

}  // namespace machine
