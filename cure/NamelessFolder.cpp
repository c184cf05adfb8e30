#include "cure/NamelessFolder.h"

#include <algorithm>
#include <set>

#include "core/Texts.h"
#include "cure/BlankName.h"
#include "cure/Cure.h"
#include "cure/RecordWords.h"
#include "drive/DrivePath.h"
#include "drive/DrivePlace.h"

namespace zorvel::cure {
namespace {

// A name the root's listing may give again in another case: a rename over it fails anyway, but
// each failure is a trip to the drive.
constexpr int kMaxNameTakenRetries = 20;

bool IsFoldersDecoration(const drive::RootEntry& entry) { return !entry.IsFolder() && drive::FoldName(entry.name) == "desktop.ini"; }

}  // namespace

bool LooksLikeHidingFolder(const drive::RootEntry& entry) {
    return entry.IsFolder() && (entry.attributes & drive::kAttributeReparsePoint) == 0 && drive::IsHiddenOrSystem(entry.attributes) &&
           IsBlankLookingName(entry.name);
}

int EmptyHidingFolder(char letter, const drive::RootEntry& folder, std::vector<drive::RootEntry>& root, drive::FolderMoves& moves,
                      QuarantineStore& store, const std::function<void(const std::string&)>& log) {
    const std::string drive = std::string(1, letter) + ":\\";
    const std::string folderPath = drive + folder.name;
    const std::optional<std::vector<drive::RootEntry>> inside = moves.List(folderPath);
    if (!inside) {
        log(Text(TextId::NamelessUnreadable, {folderPath}));
        return 0;
    }
    std::set<std::string> taken;
    for (const drive::RootEntry& entry : root) taken.insert(drive::FoldName(entry.name));
    const auto isTaken = [&](const std::string& name) { return taken.contains(drive::FoldName(name)); };

    int quarantined = 0;
    int cameBack = 0;
    bool refused = false;  // a move the record could not take
    for (const drive::RootEntry& entry : *inside) {
        const std::string from = folderPath + "\\" + entry.name;
        if (IsFoldersDecoration(entry)) {
            const QuarantineOutcome outcome = store.QuarantineFile(from, std::string(kNamelessDecorationNamedBy));
            if (outcome != QuarantineOutcome::Untouched) log(QuarantineLineFor(outcome, from));
            if (outcome == QuarantineOutcome::Moved) ++quarantined;
            continue;
        }
        drive::MoveResult result = drive::MoveResult::NameTaken;
        std::optional<std::string> name;
        for (int attempt = 0; result == drive::MoveResult::NameTaken && attempt <= kMaxNameTakenRetries; ++attempt) {
            if (name) taken.insert(drive::FoldName(*name));  // the drive said so: the next free one
            name = FreeName(entry.name, entry.IsFolder(), isTaken);
            if (!name) break;
            result = moves.MoveToRoot(from, drive + *name);
        }
        if (!name || result == drive::MoveResult::NameTaken) {
            log(Text(TextId::NamelessNoFreeName, {entry.name}));
            continue;
        }
        if (result == drive::MoveResult::Failed) {
            log(Text(TextId::NamelessStayed, {entry.name}));
            continue;
        }
        // The window could not say where a move went that the record lacks: it is undone, and the
        // folder keeps it and everything after it.
        if (!store.RecordMove(from, drive + *name)) {
            if (moves.MoveBack(drive + *name, from) != drive::MoveResult::Moved) {
                root.push_back(drive::RootEntry{*name, entry.attributes});
                log(Text(TextId::NamelessMovedNotRecorded, {drive + *name}));
            }
            refused = true;
            break;
        }
        ++cameBack;
        taken.insert(drive::FoldName(*name));
        root.push_back(drive::RootEntry{*name, entry.attributes});
        if (*name != entry.name) log(Text(TextId::NamelessRenamed, {drive + *name}));
    }
    log(Text(TextId::NamelessCameBack, {std::to_string(cameBack)}));
    if (refused) {
        log(Text(TextId::NamelessMoveNotRecorded, {folderPath}));
    } else if (store.RemoveEmptyFolder(folderPath)) {
        std::erase_if(root, [&](const drive::RootEntry& entry) { return entry.name == folder.name; });
    } else {
        log(Text(TextId::NamelessFolderStays));
    }
    return quarantined;
}

}  // namespace zorvel::cure
