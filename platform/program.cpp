#include "platform/program.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/backend/headless.h"
#include "platform/backend/sdl.h"
#include "platform/devices/card.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/timing.h"
#include "platform/trace.h"

namespace {
struct ProgramState {
  void (*quit_handler)() = nullptr;
  void (*at_quit)() = nullptr;
  bool quitting = false;
  bool exiting = false;
  bool run_failed = false;
  int exit_code = 0;
} state;

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Without its pictures the program can show nothing but error screens: say
// where they were looked for instead, in one line.
bool FindData(const Options& o) {
  std::string dir;
  std::vector<std::string> tried;
  if (!folders::ChooseDataDir(o, dir, tried)) {
    std::string list;
    for (const std::string& t : tried) list += (list.empty() ? "" : ", ") + t;
    std::fprintf(stderr,
                 "qez: no folder holds the pictures (pict47.grc); tried %s "
                 "(--data-dir DIR or QEZ_DATA names another)\n",
                 list.c_str());
    return false;
  }
  files::SetDataDir(dir);
  return true;
}
}  // namespace

int ParamCount() {
  return CurrentOptions().has_switch ? 1 : 0;
}

std::string ParamStr(int index) {
  if (index == 1 && CurrentOptions().has_switch) return CurrentOptions().music_switch;
  return "";
}

namespace program {

void SetQuitHandler(void (*handler)()) {
  state.quit_handler = handler;
}

void SetAtQuit(void (*step)()) {
  state.at_quit = step;
}

void Quit() {
  if (!state.quitting) {
    state.quitting = true;
    if (void (*step)() = std::exchange(state.at_quit, nullptr)) step();
    if (state.quit_handler) state.quit_handler();
  }
  ExitProgram(0);
}

void ReportRunFailure(const char* format, ...) {
  state.run_failed = true;
  std::va_list args;
  va_start(args, format);
  std::fputs("qez: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

void ExitProgram(int code) {
  if (!state.exiting) {
    state.exiting = true;
    if (code == 0 && state.run_failed) code = kExitRunFailed;
    state.exit_code = code;
    trace::Event("exit %d", code);
    backend::Current().shutdown();
    const Options& o = CurrentOptions();
    if (!audio::CloseWavOutput()) {
      std::fprintf(stderr, "qez: the audio file %s could not be written whole\n",
                   o.audio_out.c_str());
      if (code == 0) code = kExitRunFailed;
    }
    if (!trace::Close()) {
      std::fprintf(stderr, "qez: the trace file %s could not be written whole\n",
                   o.trace_path.c_str());
      if (code == 0) code = kExitRunFailed;
    }
    state.exit_code = code;
  }
  std::fflush(stdout);
  std::exit(state.exit_code);
}

int Run(int argc, char** argv, void (*program_main)()) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "qez: %s\n", error.c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(OptionsHelp("qez").c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("qez %s\n", QEZ_VERSION);
    return 0;
  }
  if (!options.data_dir.empty() && !IsDirectory(options.data_dir)) {
    std::fprintf(stderr, "qez: --data-dir %s is not a folder\n", options.data_dir.c_str());
    return kExitUsage;
  }
  SetCurrentOptions(options);
  if (!FindData(options)) return 1;
  folders::SetSettingsFile(folders::ChooseSettingsFile(options));
  if (options.heap_budget) heap::SetBudget(options.heap_budget);
  timing::SeedRandom(options.seed);

  machine::Reset();
  audio::Reset();
  if (options.card_present) {
    // Headless without an audio file nobody hears the FM chip.
    bool heard = !options.headless || !options.audio_out.empty();
    card::Attach(options.card_port, options.card_irq, heard);
  }

  if (!options.trace_path.empty() && !trace::Open(options.trace_path)) {
    std::fprintf(stderr, "qez: cannot write the trace file %s\n", options.trace_path.c_str());
    return 1;
  }
  if (!options.audio_out.empty() && !audio::OpenWavOutput(options.audio_out.c_str())) {
    std::fprintf(stderr, "qez: cannot write the audio file %s\n", options.audio_out.c_str());
    trace::Close();
    return 1;
  }
  bool started = options.headless ? headless::Start(options) : sdl_backend::Start(options);
  if (!started) {
    audio::CloseWavOutput();
    trace::Close();
    return options.headless ? kExitUsage : 1;
  }
  trace::Event("start");
  program_main();
  ExitProgram(0);
}

}  // namespace program
