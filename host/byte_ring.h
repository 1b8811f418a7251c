// A ring of bytes handed from the audio thread to the main flow without a
// lock, so that interrupt time never waits on a file.
//
// Threads: one producer at a time (whoever renders; the engine's render lock
// keeps them apart) and one consumer at a time (the caller keeps consumers
// apart, with the file's lock). Push is all or nothing, so a record is never
// split across two drains; when it fails the producer must write the record
// itself, after draining, for nothing to be lost and the order to be kept.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace byte_ring {

template <size_t kBytes>
class Ring {
  static_assert(kBytes > 0 && (kBytes & (kBytes - 1)) == 0, "a power of two");

 public:
  // Producer: false, and nothing stored, when `size` bytes do not fit.
  bool Push(const void* data, size_t size) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (size > kBytes - (tail - head_.load(std::memory_order_acquire))) return false;
    const size_t at = tail & (kBytes - 1);
    const size_t first = std::min(size, kBytes - at);
    std::memcpy(bytes_.data() + at, data, first);
    std::memcpy(bytes_.data(), static_cast<const uint8_t*>(data) + first, size - first);
    tail_.store(tail + size, std::memory_order_release);
    return true;
  }

  // Consumer: hands everything pushed so far to write(bytes, size), in
  // order, in at most two parts, and frees its room.
  template <typename Write>
  void Drain(Write&& write) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    if (head == tail) return;
    const size_t at = head & (kBytes - 1);
    const size_t size = tail - head;
    const size_t first = std::min(size, kBytes - at);
    write(bytes_.data() + at, first);
    if (size > first) write(bytes_.data(), size - first);
    head_.store(tail, std::memory_order_release);
  }

 private:
  std::array<uint8_t, kBytes> bytes_{};
  std::atomic<size_t> head_{0};  // next to drain
  std::atomic<size_t> tail_{0};  // next to fill
};

}  // namespace byte_ring
