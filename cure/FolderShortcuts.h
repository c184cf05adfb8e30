#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cure/FolderWorm.h"
#include "cure/Payload.h"
#include "drive/DriveBytes.h"
#include "drive/FolderMoves.h"
#include "drive/FolderWalk.h"

namespace zorvel::cure {

// Real shortcuts are a few kilobytes: a walk reads no more of them than this in all.
inline constexpr uint64_t kMaxShortcutBytesRead = 256ull << 20;

// The worm's shortcuts in the stick's folders, and whether the walk was cut short by its limits.
struct FolderShortcuts {
    std::vector<std::string> worms;  // "E:\Docs\report.docx.lnk"
    bool cut = false;
};

// Every shortcut below the root (from the root's folders `top`) whose command runs a file this
// recovery judged the virus's (`judged`, folded paths), or a file that runs as code there whose
// bytes the quarantine holds as the virus's (`known`, read through `bytes` only for a size it
// holds), each name read from the shortcut's own working folder or folder as the shell reads it.
// A shortcut of the user's (to a program on the PC, a document, a folder) names no such file and
// stays. Folders are listed and shortcuts read through `drive`'s checked handles, never through a
// link; `look` finds the files named.
FolderShortcuts FindWormShortcutsInFolders(char letter, const std::vector<std::string>& top, const std::set<std::string>& judged,
                                           drive::FolderMoves& drive, DriveFiles& look, drive::DriveBytes* bytes,
                                           KnownVirusBytes* known, drive::WalkLimits limits = {});

}  // namespace zorvel::cure
