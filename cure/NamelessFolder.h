#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drivewatch/RootFolder.h"

namespace zorvel::drivewatch {

class QuarantineStore;

// What became of one entry the step asked to move.
enum class MoveResult {
    Moved,      // it has its new name in the root
    NameTaken,  // the root holds that name already: nothing changed
    Failed,     // it stays where it was (in use, the drive gone, not where its path says…)
};

// The drive as the step needs it: every entry is reached through a handle checked to be on the
// drive itself, and moved by a rename on the same volume, never over another entry.
class FolderMoves {
public:
    virtual ~FolderMoves() = default;
    // The entries directly inside the root's folder `folder` ("E:\name"), long names and attributes;
    // nothing when it is not a plain folder on the drive, or cannot be read whole.
    virtual std::optional<std::vector<RootEntry>> List(const std::string& folder) = 0;
    // Renames the entry `from` ("E:\folder\name") to `to` ("E:\name"), a name of the same root.
    virtual MoveResult MoveToRoot(const std::string& from, const std::string& to) = 0;
};

// The folder a library worm moved the stick's entries into: a root folder whose name looks blank,
// found hidden or system.
bool LooksLikeHidingFolder(const RootEntry& entry);

// Brings the entries of the worm's hiding folder `folder` on drive `letter` back to the root, one
// rename at a time, so that a stop half-way leaves each entry in one place or the other. A name
// the root holds already is kept, and the entry takes the next free one ("notes (2).txt"); an
// entry that cannot move stays. The folder's own desktop.ini (the worm's, giving it a drive's
// icon) goes to `store`'s quarantine instead, and the folder, once empty, is removed there too.
// `root` holds the root's entries as they are now and gains each entry moved, with its new name,
// and loses the folder when it is removed; `log` takes the Device log's words; each move goes to
// the quarantine's record. Gives the number of files put in the quarantine.
int EmptyHidingFolder(char letter, const RootEntry& folder, std::vector<RootEntry>& root, FolderMoves& moves,
                      QuarantineStore& store, const std::function<void(const std::string&)>& log);

}  // namespace zorvel::drivewatch
