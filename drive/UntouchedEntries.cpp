#include "drive/UntouchedEntries.h"

#include "drive/DrivePath.h"

namespace zorvel::drive {

void UntouchedEntries::Leave(EntryPlace place, const std::string& path) {
    if (paths_.insert(FoldName(path)).second && log_) log_(UntouchedEntryLine(place, path));
}

bool UntouchedEntries::Has(const std::string& path) const {
    return !paths_.empty() && paths_.count(FoldName(path)) != 0;
}

}  // namespace zorvel::drive
