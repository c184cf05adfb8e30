#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cure/ShellLink.h"
#include "drive/FolderMoves.h"
#include "drive/RootFolder.h"

namespace zorvel::cure {

// What a shortcut of the root names: the folders it may open or hand on.
struct ShortcutNames {
    std::string name;                 // its own name, folded ("флешка.lnk")
    std::set<std::string> lastNames;  // folded last names of its targets and of its arguments' words
};

// The last names of `link`'s targets and of each word of its arguments ("E:\x\" and "x" alike),
// the first few dozen words only: a folder it opens is named near the start.
ShortcutNames NamesOfShortcut(const std::string& path, const ShellLink& link);

// No more of a hiding folder's desktop.ini than this is read.
inline constexpr size_t kMaxDesktopIniBytes = 64 * 1024;

// Whether a desktop.ini (UTF-16 with its mark, or single-byte) gives its folder a drive's icon:
// one of the drive pictures of shell32.dll (7 to 12), through IconResource or IconFile and
// IconIndex. That is how a library worm makes its folder look like the stick itself.
bool GivesADrivesIcon(std::string_view desktopIni);

// What the recovery found that ties a root folder to the worm.
struct HidingClues {
    const std::vector<drive::RootEntry>& folders;  // the root's folders as the drive came
    const std::vector<ShortcutNames>& shortcuts;   // the root's shortcuts kept
    const std::set<std::string>& masks;            // folded names of the shortcuts that mask an entry
    const std::set<std::string>& maskedEntries;    // folded names of the entries they mask
    const std::vector<std::string>& judged;        // the files judged the virus's ("E:\_\x.exe")
    bool foundVirus = false;
};

// The root folders a worm moved the stick's entries into, each hidden or system as the drive came
// and no link, the system's own folders aside:
// - a folder whose name looks blank, when a shortcut that masks no entry names it (opens it or
//   hands it on), when a file judged the virus's lies inside it ("E:\ \ .exe"), or when the virus
//   was found and the folder's own desktop.ini gives it a drive's icon;
// - a folder of any other name, when a shortcut that masks no entry names it and a file judged
//   the virus's lies inside it ("start _ & _\DeviceManager.exe").
// An entry a mask is named after is the user's: never a hiding folder. `drive` reads the
// desktop.ini files (none: that evidence is not looked at).
std::vector<drive::RootEntry> FindHidingFolders(char letter, const HidingClues& clues, drive::FolderMoves* drive);

}  // namespace zorvel::cure
