#pragma once

#include <optional>
#include <vector>

#include "drive/RootFolder.h"

namespace zorvel::drive {

// The root of drive `letter` as one search finds it, names and attributes, or only the entries
// that match "*.lnk" when `shortcutsOnly` (a search whose file system reads the attributes of those
// alone); nullopt when the drive is gone. A root of more entries than any stick holds is read only
// so far.
std::optional<std::vector<RootEntry>> LookAtRoot(char letter, bool shortcutsOnly);

}  // namespace zorvel::drive
