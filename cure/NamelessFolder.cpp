#include "drivewatch/NamelessFolder.h"

#include <algorithm>
#include <set>

#include "drivewatch/BlankName.h"
#include "drivewatch/Cure.h"
#include "drivewatch/DrivePath.h"
#include "drivewatch/DrivePlace.h"

namespace zorvel::drivewatch {
namespace {

const std::string kCameBack = ":Из папки без имени возвращено в корень диска: ";
const std::string kRenamed = ":Имя было занято, перенесено под именем: ";
const std::string kStayed = ":Не удалось перенести из папки без имени, оставлено в ней: ";
const std::string kNoName = ":Нет свободного имени в корне диска, оставлено в папке без имени: ";
const std::string kFolderStays = ":Папка без имени осталась на диске: в ней остались файлы";
const std::string kUnreadable = ":Папку без имени не удалось прочитать, она оставлена как есть: ";
const std::string kDecoration = "нет, это desktop.ini папки без имени, в которую вирус перенёс файлы диска";

// A name the root's listing may give again in another case: a rename over it fails anyway, but
// each failure is a trip to the drive.
constexpr int kMaxNameTakenRetries = 20;

bool IsFoldersDecoration(const RootEntry& entry) { return !entry.IsFolder() && FoldName(entry.name) == "desktop.ini"; }

}  // namespace

bool LooksLikeHidingFolder(const RootEntry& entry) {
    return entry.IsFolder() && (entry.attributes & kAttributeReparsePoint) == 0 && IsHiddenOrSystem(entry.attributes) &&
           IsBlankLookingName(entry.name);
}

int EmptyHidingFolder(char letter, const RootEntry& folder, std::vector<RootEntry>& root, FolderMoves& moves,
                      QuarantineStore& store, const std::function<void(const std::string&)>& log) {
    const std::string drive = std::string(1, letter) + ":\\";
    const std::string folderPath = drive + folder.name;
    const std::optional<std::vector<RootEntry>> inside = moves.List(folderPath);
    if (!inside) {
        log(kUnreadable + folderPath);
        return 0;
    }
    std::set<std::string> taken;
    for (const RootEntry& entry : root) taken.insert(FoldName(entry.name));
    const auto isTaken = [&](const std::string& name) { return taken.contains(FoldName(name)); };

    int quarantined = 0;
    int cameBack = 0;
    for (const RootEntry& entry : *inside) {
        const std::string from = folderPath + "\\" + entry.name;
        if (IsFoldersDecoration(entry)) {
            const QuarantineOutcome outcome = store.QuarantineFile(from, kDecoration);
            if (outcome != QuarantineOutcome::Untouched) log(QuarantineLineFor(outcome) + from);
            if (outcome == QuarantineOutcome::Moved) ++quarantined;
            continue;
        }
        MoveResult result = MoveResult::NameTaken;
        std::optional<std::string> name;
        for (int attempt = 0; result == MoveResult::NameTaken && attempt <= kMaxNameTakenRetries; ++attempt) {
            if (name) taken.insert(FoldName(*name));  // the drive said so: the next free one
            name = FreeName(entry.name, entry.IsFolder(), isTaken);
            if (!name) break;
            result = moves.MoveToRoot(from, drive + *name);
        }
        if (!name || result == MoveResult::NameTaken) {
            log(kNoName + entry.name);
            continue;
        }
        if (result == MoveResult::Failed) {
            log(kStayed + entry.name);
            continue;
        }
        ++cameBack;
        taken.insert(FoldName(*name));
        root.push_back(RootEntry{*name, entry.attributes});
        store.RecordMove(from, drive + *name);
        if (*name != entry.name) log(kRenamed + drive + *name);
    }
    log(kCameBack + std::to_string(cameBack));
    if (store.RemoveEmptyFolder(folderPath)) {
        std::erase_if(root, [&](const RootEntry& entry) { return entry.name == folder.name; });
    } else {
        log(kFolderStays);
    }
    return quarantined;
}

}  // namespace zorvel::drivewatch
