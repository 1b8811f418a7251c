#include "host/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "host/options.h"
#include "host/outputs.h"

#ifndef QEZ_DATA_FROM_BINDIR
#define QEZ_DATA_FROM_BINDIR "../share/qez"
#endif
#ifndef QEZ_SHARE_DIR
#define QEZ_SHARE_DIR "/usr/local/share/qez"
#endif

namespace folders {
namespace {

std::string settings_file = "set.dat";
bool use_system_defaults = false;

// The first file the program reads: a folder without it holds no pictures.
bool HoldsPictures(const std::string& dir) {
  struct stat st;
  std::string path = dir + "/pict47.grc";
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Normal(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// Each missing folder of path made for its owner alone, as for any folder
// under the user's configuration home.
bool MakeFolders(const std::string& path) {
  std::string so_far;
  for (size_t at = 0; at != std::string::npos;) {
    size_t slash = path.find('/', at + 1);
    so_far = path.substr(0, slash);
    at = slash;
    if (so_far.empty()) continue;
    if (::mkdir(so_far.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// $HOME, else the home the user database gives; nullptr when neither.
const char* HomeDir() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : nullptr;
  }
  return home;
}

}  // namespace

std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::vector<std::string> DataDirCandidates(const std::string& executable_dir) {
  std::vector<std::string> candidates = {Normal(executable_dir + "/data"),
                                         Normal(executable_dir + "/" QEZ_DATA_FROM_BINDIR)};
  std::string built_for = Normal(QEZ_SHARE_DIR);
  if (built_for != candidates.back()) candidates.push_back(built_for);
  return candidates;
}

bool ChooseDataDir(const Options& o, std::string& dir, std::vector<std::string>& tried) {
  tried.clear();
  if (!o.data_dir.empty()) return dir = o.data_dir, true;
  if (const char* env = std::getenv("QEZ_DATA"); env && *env) return dir = env, true;
  // The folder of the executable itself, not of a link it was started by
  // (a /usr/local/bin/qez pointing into /opt/qez/bin).
  for (const std::string& candidate : DataDirCandidates(ExecutableDir())) {
    if (HoldsPictures(candidate)) return dir = candidate, true;
    tried.push_back(candidate);
  }
  return false;
}

std::string ConfigDir(const char* xdg_config_home, const char* home) {
  // A relative value is invalid and ignored, as the XDG base directory rules say.
  if (xdg_config_home && xdg_config_home[0] == '/')
    return Normal(std::string(xdg_config_home) + "/qez");
  if (home && home[0] == '/') return Normal(std::string(home) + "/.config/qez");
  return "";
}

std::string DataHomeDir(const char* xdg_data_home, const char* home) {
  if (xdg_data_home && xdg_data_home[0] == '/') return Normal(std::string(xdg_data_home) + "/qez");
  if (home && home[0] == '/') return Normal(std::string(home) + "/.local/share/qez");
  return "";
}

namespace {

// This user's DataHomeDir.
std::string UserDataDir() {
  return DataHomeDir(std::getenv("XDG_DATA_HOME"), HomeDir());
}

}  // namespace

std::string ProgressFileFor(const ProgressPlace& place) {
  if (place.option == "none" || place.option == "no") return "";
  if (!place.option.empty()) return place.option;
  if (place.headless || place.choice == "no") return "";
  if (!place.choice.empty() && place.choice != "yes") return place.choice;
  if (place.desktop) {
    const std::string dir = UserDataDir();
    return dir.empty() ? "" : dir + "/progress.sqlite";
  }
  const size_t slash = place.settings_file.rfind('/');
  return slash == std::string::npos ? "progress.sqlite"
                                    : place.settings_file.substr(0, slash + 1) + "progress.sqlite";
}

std::string VoicesDirFor(bool headless, const std::string& option, const std::string& choice) {
  if (!option.empty()) return option;
  if (headless) return "";
  if (!choice.empty()) return choice;
  const std::string dir = UserDataDir();
  return dir.empty() ? "" : dir + "/voices";
}

std::string ChooseSettingsFile(const Options& o) {
  if (!o.settings_file.empty()) return o.settings_file;
  if (!o.desktop) return "set.dat";
  std::string dir = ConfigDir(std::getenv("XDG_CONFIG_HOME"), HomeDir());
  // Without a home to keep them in, the settings stay where the program runs;
  // a folder that cannot be made fails as any settings file does, unreported.
  if (dir.empty()) return "set.dat";
  MakeFolders(dir);
  return dir + "/set.dat";
}

void SetSettingsFile(const std::string& path) {
  settings_file = path;
  files::KeepFromOutputs(files::Kept::Settings, path);
  files::KeepFromOutputs(files::Kept::Choices, ChoicesFile());
}
const std::string& SettingsFile() {
  return settings_file;
}

std::string ChoicesFile() {
  size_t slash = settings_file.rfind('/');
  if (slash == std::string::npos) return "qez.conf";
  return settings_file.substr(0, slash + 1) + "qez.conf";
}

std::vector<std::string> SystemConfigDirs(const char* xdg_config_dirs) {
  std::vector<std::string> dirs;
  const std::string list = xdg_config_dirs ? xdg_config_dirs : "";
  for (size_t at = 0; at <= list.size();) {
    size_t colon = list.find(':', at);
    if (colon == std::string::npos) colon = list.size();
    const std::string dir = list.substr(at, colon - at);
    // Relative entries are invalid and ignored, as the XDG base directory rules say.
    if (!dir.empty() && dir[0] == '/') dirs.push_back(Normal(dir + "/qez"));
    at = colon + 1;
  }
  if (dirs.empty()) dirs.push_back("/etc/xdg/qez");
  return dirs;
}

void UseSystemDefaults(bool use) {
  use_system_defaults = use;
}

namespace {

// The user's own file wins once it is there: only a file that is missing
// (not one that cannot be read) falls back to the system's.
std::string ReadFileFor(const std::string& own, const char* name) {
  struct stat st;
  if (!use_system_defaults || ::stat(own.c_str(), &st) == 0 || errno != ENOENT) return own;
  for (const std::string& dir : SystemConfigDirs(std::getenv("XDG_CONFIG_DIRS"))) {
    const std::string path = dir + "/" + name;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  return own;
}

}  // namespace

std::string SettingsReadFile() {
  return ReadFileFor(settings_file, "set.dat");
}
std::string ChoicesReadFile() {
  return ReadFileFor(ChoicesFile(), "qez.conf");
}

}  // namespace folders
