// Where the program's files are: the folder of pictures and voice clips, and
// the settings file.
#pragma once

#include <string>
#include <vector>

struct Options;

namespace folders {

// The folder of the running executable (for the default data folder).
std::string ExecutableDir();

// The folders searched for the data when neither --data-dir nor $QEZ_DATA
// names one, in order: data/ beside the executable (a build tree), the share
// folder relative to it (an installed tree, wherever it was put), and the
// share folder of the prefix the program was built for.
std::vector<std::string> DataDirCandidates(const std::string& executable_dir);

// --data-dir, else $QEZ_DATA, taken as given: a folder without the pictures
// then shows the program's own error screens. Else the first candidate that
// holds the pictures. False when none does, with the folders tried in `tried`.
bool ChooseDataDir(const Options& options, std::string& dir, std::vector<std::string>& tried);

// The folder for the settings of a desktop user: $XDG_CONFIG_HOME/qez when it
// is an absolute path, else HOME/.config/qez; empty when neither is known.
std::string ConfigDir(const char* xdg_config_home, const char* home);

// The folder for what a desktop user's play leaves behind (the record of
// answers, the parent's own clips): $XDG_DATA_HOME/qez when it is an absolute
// path, else HOME/.local/share/qez; empty when neither is known.
std::string DataHomeDir(const char* xdg_data_home, const char* home);

// Where this run records the child's answers; empty for no record.
struct ProgressPlace {
  bool headless = false;
  bool desktop = false;
  std::string option;         // --progress: "" (not given), "none" or "no", or FILE
  std::string choice;         // the lasting choice: "", "yes", "no" or FILE
  std::string settings_file;  // the run's set.dat
};
// --progress none: none; --progress FILE: FILE. Else a headless run records
// nothing; the choice "no" nothing, a FILE there; else with --desktop
// progress.sqlite in DataHomeDir, else beside the settings file.
std::string ProgressFileFor(const ProgressPlace& place);

// The folder of the parent's own clips: --voices DIR; else none headless;
// else the lasting choice; else voices/ in DataHomeDir.
std::string VoicesDirFor(bool headless, const std::string& option, const std::string& choice);

// --settings FILE; else, with --desktop, set.dat in ConfigDir (made when
// missing); else set.dat in the current folder.
std::string ChooseSettingsFile(const Options& options);

// The settings file of this run: "set.dat" until Run chooses.
void SetSettingsFile(const std::string& path);
const std::string& SettingsFile();
// qez.conf in the folder of the settings file.
std::string ChoicesFile();

// The folders of system-wide defaults: qez/ in each absolute folder of
// $XDG_CONFIG_DIRS (colon-separated, in order), /etc/xdg/qez when it names none.
std::vector<std::string> SystemConfigDirs(const char* xdg_config_dirs);
// Whether this run starts from the system-wide defaults when the user has no
// file of their own: Run turns it on for --desktop without --settings. Off
// until then (every headless run that names no such option).
void UseSystemDefaults(bool use);
// The file to read set.dat's or qez.conf's contents from: the user's own
// (SettingsFile, ChoicesFile) when it exists or the defaults are not used;
// else the first of SystemConfigDirs holding a file of that name; else the
// user's. Writes always go to the user's own file, never to these.
std::string SettingsReadFile();
std::string ChoicesReadFile();

}  // namespace folders
