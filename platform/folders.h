// Where the program's files are: the folder of pictures and voice clips, and
// the settings file.
#pragma once

#include <string>
#include <vector>

struct Options;

namespace folders {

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

// --settings FILE; else, with --desktop, set.dat in ConfigDir (made when
// missing); else set.dat in the current folder.
std::string ChooseSettingsFile(const Options& options);

// The settings file of this run: "set.dat" until Run chooses.
void SetSettingsFile(const std::string& path);
const std::string& SettingsFile();
// qez.conf in the folder of the settings file.
std::string ChoicesFile();

}  // namespace folders
