/*
 * Takes the program from its command line to its exit. Run checks options and folders, resets the
 * machine and audio models, opens the output files and the backend, and calls the main routine; a
 * failure before that returns a code to main. A quit request is only a flag until QuitIfRequested
 * turns it into the shutdown steps, which lead to ExitProgram, where backend, audio file and trace
 * are closed. Shutdown code may call back into these functions, so flags in the shared state keep
 * each stage from starting twice.
 */
#include "platform/program.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/conf.h"
#include "host/folders.h"
#include "host/options.h"
#include "host/outputs.h"
#include "host/trace.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/backend/headless.h"
#include "platform/backend/sdl.h"
#include "platform/devices/card.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/timing.h"

namespace {
struct ProgramState {
  void (*quit_handler)() = nullptr;
  void (*at_quit)() = nullptr;
  bool quit_requested = false;
  // Set once the shutdown steps have begun; from then on a quit request no longer starts them.
  bool quitting = false;
  // Set once ExitProgram has begun to close things; a further call only exits.
  bool exiting = false;
  bool run_failed = false;
  int exit_code = 0;
} state;

bool IsDirectory(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as one; a path that cannot be looked at does
  // not.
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
    program::Complain(
        "no folder holds the pictures (pict47.grc); tried %s "
        "(--data-dir DIR or QEZ_DATA names another)",
        list.c_str());
    return false;
  }
  files::SetDataDir(dir);
  return true;
}
// A folder named by --data-dir or $QEZ_DATA is taken as given, so it must be
// one: a name mistyped would run with nothing but error screens.
bool DataFolderNamedIsOne(const Options& o) {
  const char* env = std::getenv("QEZ_DATA");
  const bool by_option = !o.data_dir.empty();
  // The option wins over the variable, and a variable set to nothing counts as not set.
  if (!by_option && !(env && *env)) return true;
  const std::string dir = by_option ? o.data_dir : env;
  if (IsDirectory(dir)) return true;
  program::Complain("%s %s is not a folder", by_option ? "--data-dir" : "QEZ_DATA", dir.c_str());
  return false;
}

// The record this run keeps, known before the shell reads its choices, so
// that no trace or sound file is written over it.
void KeepTheRecord(const Options& o) {
  conf::File choices;
  std::string choice;
  // A choices file that cannot be read does not stop the run; the progress file is then picked
  // without a choice.
  if (conf::Read(folders::ChoicesReadFile(), choices) == 0) conf::Get(choices, "progress", choice);
  files::KeepFromOutputs(files::Kept::Record,
                         folders::ProgressFileFor(
                             {o.headless, o.desktop, o.progress, choice, folders::SettingsFile()}));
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

void RequestQuit() {
  state.quit_requested = true;
}

bool QuitRequested() {
  return state.quit_requested;
}

namespace {

// Runs the at-quit step and the quit handler (once), or ExitProgram(0).
[[noreturn]] void Quit() {
  state.quit_requested = true;  // the shutdown steps' own waits return at once
  if (!state.quitting) {
    state.quitting = true;
    // The step is taken out of the state before it runs, so it cannot run a second time, even if
    // it ends up back here.
    if (void (*step)() = std::exchange(state.at_quit, nullptr)) step();
    if (state.quit_handler) state.quit_handler();
  }
  // Reached when no quit handler is set or when the handler returns.
  ExitProgram(0);
}

}  // namespace

void QuitIfRequested(bool for_input) {
  if (!state.quit_requested) return;
  if (!state.quitting) Quit();
  // The shutdown steps are already running and one of them waits for input that will not come, so
  // the rest of them is cut short.
  if (for_input) ExitProgram(0);
}

void ReportRunFailure(const char* format, ...) {
  state.run_failed = true;
  std::va_list args;
  va_start(args, format);
  messages::ComplainV(format, args);
  va_end(args);
}

void HangUpAsTerminate() {
  struct sigaction hang_up = {}, terminate = {};
  if (::sigaction(SIGHUP, nullptr, &hang_up) != 0 || hang_up.sa_handler == SIG_IGN) return;
  // Without a handler for SIGTERM there is nothing to pass the hang-up on to, so its own
  // disposition is left as it was.
  if (::sigaction(SIGTERM, nullptr, &terminate) != 0 || terminate.sa_handler == SIG_DFL ||
      terminate.sa_handler == SIG_IGN)
    return;
  // A handler may look at the signal it is given and know only SIGTERM.
  hang_up.sa_handler = [](int) { ::raise(SIGTERM); };
  // The structure still holds what was read for SIGHUP, so mask and flags are set afresh.
  sigemptyset(&hang_up.sa_mask);
  hang_up.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &hang_up, nullptr);
}

void ExitProgram(int code) {
  if (!state.exiting) {
    state.exiting = true;
    // A reported failure replaces only 0; any other code says more and is kept.
    if (code == 0 && state.run_failed) code = kExitRunFailed;
    // Stored before anything is closed, so that a nested call during the closing exits with this
    // code and not its own.
    state.exit_code = code;
    // The trace gets the code as known now: if a file then fails to close, it says exit 0 while
    // the process ends with 3.
    trace::Event("exit %d", code);
    backend::Current().shutdown();
    const Options& o = CurrentOptions();
    if (!audio::CloseWavOutput()) {
      Complain("the audio file %s could not be written whole", o.audio_out.c_str());
      if (code == 0) code = kExitRunFailed;
    }
    if (!trace::Close()) {
      Complain("the trace file %s could not be written whole", o.trace_path.c_str());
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
    Complain("%s", error.c_str());
    return kExitUsage;
  }
  // Only --help and --version get here with plain arguments besides them.
  const char* alone = options.help ? "--help" : "--version";
  for (const std::string& arg : options.ignored)
    Complain("'%s' ignored with %s", arg.c_str(), alone);
  if (options.help) {
    std::fputs(OptionsHelp("qez").c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("qez %s\n", QEZ_VERSION);
    return 0;
  }
  // A wrongly named folder is a usage error (2), while a search that finds no pictures ends with
  // 1.
  if (!DataFolderNamedIsOne(options)) return kExitUsage;
  SetCurrentOptions(options);
  if (!FindData(options)) return 1;
  folders::SetSettingsFile(folders::ChooseSettingsFile(options));
  folders::UseSystemDefaults(options.desktop && options.settings_file.empty());
  // Needs the settings file set above, and must come before the trace and audio files are opened
  // below.
  KeepTheRecord(options);
  files::RemoveAbandonedTemporaries(folders::SettingsFile());
  files::RemoveAbandonedTemporaries(folders::ChoicesFile());
  if (options.heap_budget) heap::SetBudget(options.heap_budget);
  timing::SeedRandom(options.seed);

  machine::Reset();
  audio::Reset();
  if (options.card_present) card::Attach(options.card_port, options.card_irq);

  int16_t why = 0;
  if (!options.trace_path.empty() && !trace::Open(options.trace_path, &why)) {
    Complain("cannot write the trace file %s: %s", options.trace_path.c_str(),
             files::ResultText(why));
    return 1;
  }
  if (!options.headless) trace::WriteLineByLine();
  if (!options.audio_out.empty() && !audio::OpenWavOutput(options.audio_out.c_str(), &why)) {
    Complain("cannot write the audio file %s: %s", options.audio_out.c_str(),
             files::ResultText(why));
    // From here on a failed start must close by hand what is already open, since returning to main
    // does not pass through ExitProgram.
    trace::Close();
    return 1;
  }
  bool started = options.headless ? headless::Start(options) : sdl_backend::Start(options);
  if (!started) {
    audio::CloseWavOutput();
    trace::Close();
    // A headless start that fails counts as a usage error (2); a window that cannot be opened
    // gives 1.
    return options.headless ? kExitUsage : 1;
  }
  trace::Event("start");
  program_main();
  // A main routine that simply returns ends like one that exits with 0, so a failure reported
  // during the run still gives 3.
  ExitProgram(0);
}

}  // namespace program
