#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "drive/FolderMoves.h"
#include "drive/RootFolder.h"

namespace zorvel::drive {

// How far a walk over a stick's folders goes. No user's stick holds folders 64 deep or millions
// of entries; a crafted one costs no more than this.
struct WalkLimits {
    size_t depth = 64;          // folders below the root
    size_t entries = 1'000'000;  // listed in all
};

// What a walk found, and whether a limit cut it short (what lies past it was not looked at).
struct WalkFound {
    std::vector<std::string> files;  // "E:\a\b\x.lnk"
    bool cut = false;
};

// Every file below a drive's root whose entry `wanted` accepts, from the root's
// folders `top` ("E:\name", as the recovery's root now holds them), folder by folder through
// `drive`'s checked listings, in breadth. A link or reparse point is never followed, nor listed
// as a file; a folder that cannot be listed is passed over.
WalkFound FindFilesBelowRoot(const std::vector<std::string>& top, FolderMoves& drive,
                             const std::function<bool(const RootEntry& entry)>& wanted, WalkLimits limits = {});

}  // namespace zorvel::drive
