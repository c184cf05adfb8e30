#include "drive/DrivePlace.h"

#include "core/Texts.h"
#include "drive/DrivePath.h"

namespace zorvel::drive {

EntryPlace PlaceOf(OpenedEntry& entry, const DriveRootFacts& root, bool foldersOnTheWay) {
    const std::optional<uint32_t> attributes = entry.Attributes();
    if (!attributes) return EntryPlace::Unknown;
    if (foldersOnTheWay) {
        const std::optional<uint32_t> serial = entry.VolumeSerial();
        if (!serial) return EntryPlace::Unknown;
        if (*serial != root.volumeSerial) return EntryPlace::OtherVolume;
    }
    const std::optional<std::string> finalPath = entry.FinalPath();
    if (!finalPath) return EntryPlace::Unknown;
    if (!IsBelow(*finalPath, root.finalPath)) return EntryPlace::OutsideRoot;
    if (*attributes & kAttributeReparsePoint) return EntryPlace::Link;
    return EntryPlace::OnDrive;
}

bool IsBelow(std::string_view path, std::string_view root) {
    while (root.ends_with('\\')) root.remove_suffix(1);
    if (root.empty() || path.size() <= root.size() + 1 || path[root.size()] != '\\') return false;
    // The part after the separator must name something: "E:\\" is the root again.
    if (path[root.size() + 1] == '\\') return false;
    return FoldName(path.substr(0, root.size())) == FoldName(root);
}

std::string UntouchedEntryLine(EntryPlace place, const std::string& path) {
    switch (place) {
        case EntryPlace::Link:
            return Text(TextId::UntouchedLink, {path});
        case EntryPlace::OtherVolume:
        case EntryPlace::OutsideRoot:
            return Text(TextId::UntouchedOutsideDrive, {path});
        case EntryPlace::Unknown:
        case EntryPlace::OnDrive:
            break;
    }
    return Text(TextId::UntouchedUnchecked, {path});
}

}  // namespace zorvel::drive
