/*
 * Sends the program's waits through one replaceable table of functions, and looks for a requested
 * end only after the backend's operation has returned. Until a backend is installed, the built-in
 * table keeps a virtual clock that moves only when something waits. The hooks and the flag are
 * plain unlocked state.
 */
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/audio.h"
#include "platform/program.h"

namespace backend {
namespace {

// Until a real backend is installed (unit tests): a virtual clock that runs the
// audio engine as it advances; waiting for a key that never comes is a fault.
uint64_t virtual_ms = 0;

void NullSleep(uint32_t ms) {
  // RenderUntilMs takes an absolute time, so the clock moves first: at 40, a sleep of 5 renders up
  // to 45.
  virtual_ms += ms;
  audio::RenderUntilMs(virtual_ms);
}
void NullPoll() {
  // Polling must cost time, or a loop waiting for a later moment would never end.
  NullSleep(1);
}
void NullBlock() {
  std::fprintf(stderr, "qez: waiting for a key with no input source\n");
  std::abort();
}
uint64_t NullNow() {
  return virtual_ms;
}
void NullShutdown() {}

Ops current{NullSleep, NullPoll, NullBlock, NullNow, NullShutdown};
ReportProvider report_provider = nullptr;
PackFetcher pack_fetcher = nullptr;
PackShown pack_shown = nullptr;
bool settings_by_backend = false;

}  // namespace

void Install(const Ops& ops) {
  // Copied, so the caller's table may be a temporary.
  current = ops;
}
const Ops& Current() {
  return current;
}

void SetReportProvider(ReportProvider provider) {
  report_provider = provider;
}
ReportProvider CurrentReportProvider() {
  return report_provider;
}

void SetPackFetcher(PackFetcher fetcher) {
  pack_fetcher = fetcher;
}
bool MakePackPresent(std::string_view code) {
  return pack_fetcher == nullptr || pack_fetcher(code);
}

void SetPackShownHook(PackShown hook) {
  pack_shown = hook;
}
void ShowingPack(std::string_view code) {
  if (pack_shown) pack_shown(code);
}

void SetSettingsWrittenByBackend(bool written) {
  settings_by_backend = written;
}
bool SettingsWrittenByBackend() {
  return settings_by_backend;
}

void Sleep(uint32_t ms) {
  current.sleep(ms);
  // False marks a wait for time, which shutdown steps may still make.
  program::QuitIfRequested(false);
}

void PollIdle() {
  current.poll_idle();
  program::QuitIfRequested(true);
}

void BlockForInput() {
  current.block_for_input();
  program::QuitIfRequested(true);
}

}  // namespace backend
