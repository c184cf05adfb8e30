#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drive/RootFolder.h"

namespace zorvel::drive {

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
    // A new recovery: whatever is known of the drive's root is asked again, since another stick
    // may hold the letter now.
    virtual void Forget() = 0;
    // The entries directly inside the drive's folder `folder` ("E:\name", "E:\a\b"), long names,
    // attributes and sizes; nothing when it is not a plain folder on the drive, or cannot be read whole.
    virtual std::optional<std::vector<RootEntry>> List(const std::string& folder) = 0;
    // The first `maxBytes` bytes of the drive's file at `path` (all of them when it is shorter);
    // nothing when it is not a plain file on the drive, or cannot be read.
    virtual std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) = 0;
    // Renames the entry `from` ("E:\folder\name") to `to` ("E:\name"), a name of the same root.
    virtual MoveResult MoveToRoot(const std::string& from, const std::string& to) = 0;
    // Renames the root's entry `from` ("E:\name") back to `to` ("E:\folder\name"), where
    // MoveToRoot took it from: a move that could not be recorded is undone.
    virtual MoveResult MoveBack(const std::string& from, const std::string& to) = 0;
};

}  // namespace zorvel::drive
