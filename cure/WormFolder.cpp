#include "cure/WormFolder.h"

#include <deque>
#include <optional>

#include "cure/DocumentTypes.h"
#include "drive/DrivePath.h"
#include "drive/DrivePlace.h"

namespace zorvel::cure {
namespace {

bool IsDesktopIni(const drive::RootEntry& entry) { return !entry.IsFolder() && drive::FoldName(entry.name) == "desktop.ini"; }

bool IsLink(uint32_t attributes) { return (attributes & drive::kAttributeReparsePoint) != 0; }

bool HiddenFolder(DriveFiles& look, char letter, const drive::DrivePath& folder) {
    const std::optional<DriveItem> item = look.Look(drive::DrivePathText(letter, folder));
    return item && (item->attributes & drive::kAttributeFolder) != 0 && !IsLink(item->attributes) &&
           drive::IsHiddenOrSystem(item->attributes);
}

// Everything inside `folder`, or nothing when it is the user's, holds a link, or is too deep or large.
std::optional<WormFolder> Contents(char letter, const drive::DrivePath& folder, const WormFolderClues& clues,
                                   drive::FolderMoves& drive) {
    WormFolder worm;
    worm.path = drive::DrivePathText(letter, folder);
    std::deque<drive::DrivePath> toList = {folder};
    size_t entries = 0;
    while (!toList.empty()) {
        const drive::DrivePath place = std::move(toList.front());
        toList.pop_front();
        const std::string text = drive::DrivePathText(letter, place);
        worm.folders.push_back(text);
        const std::optional<std::vector<drive::RootEntry>> inside = drive.List(text);
        if (!inside) return std::nullopt;
        for (const drive::RootEntry& entry : *inside) {
            if (++entries > kMaxWormFolderEntries || IsLink(entry.attributes)) return std::nullopt;
            drive::DrivePath path = place;
            path.push_back(entry.name);
            const std::string pathText = drive::DrivePathText(letter, path);
            if (entry.IsFolder()) {
                if (path.size() > kMaxFoldersBelowRoot || clues.namesMasksOpen.contains(drive::FoldName(entry.name)))
                    return std::nullopt;
                toList.push_back(std::move(path));
                continue;
            }
            if (!drive::IsHiddenOrSystem(entry.attributes) && !IsDesktopIni(entry)) return std::nullopt;
            if (IsDocument(entry.name) || (clues.isUsersFile && clues.isUsersFile(pathText))) return std::nullopt;
            worm.files.push_back(pathText);
        }
    }
    return worm;
}

}  // namespace

std::vector<WormFolder> FindWormFolders(char letter, const std::vector<std::string>& judged, const WormFolderClues& clues,
                                        drive::FolderMoves& drive, DriveFiles& look) {
    std::vector<WormFolder> found;
    std::set<std::string> seen;  // folded folders asked about
    for (const std::string& file : judged) {
        drive::DrivePath folder = drive::NamesOf(file);
        if (folder.size() < 2) continue;  // a root file
        folder.pop_back();
        const std::string top = drive::FoldName(folder.front());
        if (clues.maskedEntries.contains(top) || top == "system volume information" || top == "$recycle.bin") continue;
        const auto isHidingFolder = [&](const drive::DrivePath& place) {
            return place.size() == 1 && clues.hidingFolders.contains(drive::FoldName(place.front()));
        };
        if (isHidingFolder(folder) || !seen.insert(drive::FoldName(drive::DrivePathText(letter, folder))).second) continue;
        if (!HiddenFolder(look, letter, folder)) continue;
        // Upward, while the parent holds nothing else but the worm's folder and its desktop.ini.
        while (folder.size() > 1) {
            drive::DrivePath parent(folder.begin(), folder.end() - 1);
            if (isHidingFolder(parent) || !HiddenFolder(look, letter, parent)) break;
            const std::optional<std::vector<drive::RootEntry>> inside = drive.List(drive::DrivePathText(letter, parent));
            if (!inside) break;
            bool alone = true;
            for (const drive::RootEntry& entry : *inside) {
                if (!IsDesktopIni(entry) && drive::FoldName(entry.name) != drive::FoldName(folder.back())) alone = false;
            }
            if (!alone) break;
            folder = std::move(parent);
            seen.insert(drive::FoldName(drive::DrivePathText(letter, folder)));
        }
        std::optional<WormFolder> worm = Contents(letter, folder, clues, drive);
        if (!worm) continue;
        // A folder already taken whole holds this one.
        bool within = false;
        for (const WormFolder& earlier : found) {
            if (drive::FoldName(worm->path + "\\").starts_with(drive::FoldName(earlier.path + "\\"))) within = true;
        }
        if (within) continue;
        worm->judgedFile = file;
        found.push_back(std::move(*worm));
    }
    return found;
}

}  // namespace zorvel::cure
