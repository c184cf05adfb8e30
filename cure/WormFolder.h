#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cure/Payload.h"
#include "drive/FolderMoves.h"

namespace zorvel::cure {

// What tells the worm's own folder from a folder of the user's.
struct WormFolderClues {
    const std::set<std::string>& maskedEntries;   // folded root names that masks stand for
    const std::set<std::string>& hidingFolders;   // folded root names of the hiding folders
    const std::set<std::string>& namesMasksOpen;  // folded last names that masks hand on
    std::function<bool(const std::string& path)> isUsersFile;  // bytes the user said are theirs
};

// A folder of the worm's and everything still inside it once the files judged left.
struct WormFolder {
    std::string path;        // "E:\RECYCLER.BIN"
    std::string judgedFile;  // the file of it the rule judged the virus's
    std::vector<std::string> files;    // every file inside, at any depth
    std::vector<std::string> folders;  // every folder inside, and itself
};

// No worm's folder holds more than a handful of files; one with more is left as it is.
inline constexpr size_t kMaxWormFolderEntries = 1000;

// The worm's folders of the files `judged` on drive `letter`, each once. A file's folder is the
// worm's when it was hidden or system as the drive came, is no mask's entry nor inside one, is
// not a hiding folder, nor the system's own folder or inside it; each hidden or system parent
// below the root or the hiding folder that holds nothing but it and a desktop.ini is the worm's
// too ("RECYCLER\S-1-5-…\"). It stays, and only the judged files leave, when anything in it is of
// the user's kind: a document, a file visible as the drive came, a file whose bytes the user said
// are theirs, a folder a mask opens; and so it does when it holds a link, lies deeper than the
// rule looks or holds more than kMaxWormFolderEntries entries. `drive` lists folders through
// checked handles; `look` gives a folder's attributes, still as the drive came below the root.
std::vector<WormFolder> FindWormFolders(char letter, const std::vector<std::string>& judged, const WormFolderClues& clues,
                                        drive::FolderMoves& drive, DriveFiles& look);

}  // namespace zorvel::cure
