#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drive/FolderMoves.h"
#include "drive/RootFolder.h"

namespace zorvel::cure {

class QuarantineStore;

// Brings the entries of the worm's hiding folder `folder` on drive `letter` (FindHidingFolders)
// back to the root, one rename at a time, so that a stop half-way leaves each entry in one place or the other. A name
// the root holds already is kept, and the entry takes the next free one ("notes (2).txt"); an
// entry that cannot move stays. The folder's own desktop.ini (the worm's, giving it a drive's
// icon) goes to `store`'s quarantine instead, and the folder, once empty, is removed there too.
// A folder that holds nothing but one more nameless folder and its desktop.ini is emptied from
// the end of that chain, at most kMaxFoldersBelowRoot deep, and each level goes the same way.
// `root` holds the root's entries as they are now and gains each entry moved, with its new name,
// and loses the folder when it is removed; `log` takes the Device log's words; each move goes to
// the quarantine's record, and one it cannot take is undone: that entry and those after it stay in
// the folder, and so does the folder. Gives the number of files put in the quarantine.
int EmptyHidingFolder(char letter, const drive::RootEntry& folder, std::vector<drive::RootEntry>& root, drive::FolderMoves& moves,
                      QuarantineStore& store, const std::function<void(const std::string&)>& log);

}  // namespace zorvel::cure
