#include "drive/FolderWalk.h"

#include <deque>

#include "drive/DrivePlace.h"

namespace zorvel::drive {

WalkFound FindFilesBelowRoot(const std::vector<std::string>& top, FolderMoves& drive,
                             const std::function<bool(const RootEntry& entry)>& wanted, WalkLimits limits) {
    WalkFound found;
    struct Folder {
        std::string path;
        size_t depth;
    };
    std::deque<Folder> toList;
    for (const std::string& folder : top) toList.push_back({folder, 1});
    size_t listed = 0;
    while (!toList.empty()) {
        const Folder folder = std::move(toList.front());
        toList.pop_front();
        const std::optional<std::vector<RootEntry>> inside = drive.List(folder.path);
        if (!inside) continue;
        for (const RootEntry& entry : *inside) {
            if (++listed > limits.entries) {
                found.cut = true;
                return found;
            }
            if ((entry.attributes & kAttributeReparsePoint) != 0) continue;
            const std::string path = folder.path + "\\" + entry.name;
            if (entry.IsFolder()) {
                if (folder.depth < limits.depth) {
                    toList.push_back({path, folder.depth + 1});
                } else {
                    found.cut = true;
                }
            } else if (wanted(entry)) {
                found.files.push_back(path);
            }
        }
    }
    return found;
}

}  // namespace zorvel::drive
