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

// A level of a chain of nameless folders: a folder that held nothing but the next one and its decoration.
struct OuterLevel {
    std::string path;
    std::vector<drive::RootEntry> entries;
};

// The one nameless folder that `entries` hold besides their decoration, if that is all they hold.
const drive::RootEntry* OnlyNamelessFolder(const std::vector<drive::RootEntry>& entries) {
    const drive::RootEntry* only = nullptr;
    for (const drive::RootEntry& entry : entries) {
        if (IsFoldersDecoration(entry)) continue;
        if (only || !entry.IsFolder() || (entry.attributes & drive::kAttributeReparsePoint) != 0 ||
            !IsBlankLookingName(entry.name))
            return nullptr;
        only = &entry;
    }
    return only;
}

// Some copies nest the user's files in a chain of nameless folders: down the chain, as deep as the
// rule looks, the innermost folder is the one whose entries come back. `path` and `inside` become
// the innermost folder's; the levels above it are given, outermost first.
std::vector<OuterLevel> DownTheChain(std::string& path, std::vector<drive::RootEntry>& inside, drive::FolderMoves& moves) {
    std::vector<OuterLevel> outer;
    while (outer.size() + 1 < kMaxFoldersBelowRoot) {
        const drive::RootEntry* next = OnlyNamelessFolder(inside);
        if (!next) break;
        const std::string nextPath = path + "\\" + next->name;
        std::optional<std::vector<drive::RootEntry>> nextInside = moves.List(nextPath);
        if (!nextInside) break;
        outer.push_back({std::move(path), std::move(inside)});
        path = nextPath;
        inside = std::move(*nextInside);
    }
    return outer;
}

// The worm's desktop.ini of a folder goes to the quarantine, with its Device log line.
int QuarantineDecoration(const std::string& from, QuarantineStore& store, const std::function<void(const std::string&)>& log) {
    const QuarantineOutcome outcome = store.QuarantineFile(from, std::string(kNamelessDecorationNamedBy));
    if (outcome != QuarantineOutcome::Untouched) log(QuarantineLineFor(outcome, from));
    return outcome == QuarantineOutcome::Moved ? 1 : 0;
}

}  // namespace

int EmptyHidingFolder(char letter, const drive::RootEntry& folder, std::vector<drive::RootEntry>& root, drive::FolderMoves& moves,
                      QuarantineStore& store, const std::function<void(const std::string&)>& log) {
    const std::string drive = std::string(1, letter) + ":\\";
    const std::string folderPath = drive + folder.name;
    std::optional<std::vector<drive::RootEntry>> inside = moves.List(folderPath);
    if (!inside) {
        log(Text(TextId::NamelessUnreadable, {folderPath}));
        return 0;
    }
    std::string innermost = folderPath;
    const std::vector<OuterLevel> outer = DownTheChain(innermost, *inside, moves);
    std::set<std::string> taken;
    for (const drive::RootEntry& entry : root) taken.insert(drive::FoldName(entry.name));
    const auto isTaken = [&](const std::string& name) { return taken.contains(drive::FoldName(name)); };

    int quarantined = 0;
    int cameBack = 0;
    bool refused = false;  // a move the record could not take
    for (const drive::RootEntry& entry : *inside) {
        const std::string from = innermost + "\\" + entry.name;
        if (IsFoldersDecoration(entry)) {
            quarantined += QuarantineDecoration(from, store, log);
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
                root.push_back(drive::RootEntry{*name, entry.attributes, entry.size});
                log(Text(TextId::NamelessMovedNotRecorded, {drive + *name}));
            }
            refused = true;
            break;
        }
        ++cameBack;
        taken.insert(drive::FoldName(*name));
        root.push_back(drive::RootEntry{*name, entry.attributes, entry.size});
        if (*name != entry.name) log(Text(TextId::NamelessRenamed, {drive + *name}));
    }
    log(Text(TextId::NamelessCameBack, {std::to_string(cameBack)}));
    // Each level of the chain, once the one below it is gone, holds only its decoration.
    bool removed = !refused && store.RemoveEmptyFolder(innermost);
    for (auto level = outer.rbegin(); removed && level != outer.rend(); ++level) {
        for (const drive::RootEntry& entry : level->entries) {
            if (IsFoldersDecoration(entry)) quarantined += QuarantineDecoration(level->path + "\\" + entry.name, store, log);
        }
        removed = store.RemoveEmptyFolder(level->path);
    }
    if (refused) {
        log(Text(TextId::NamelessMoveNotRecorded, {folderPath}));
    } else if (removed) {
        std::erase_if(root, [&](const drive::RootEntry& entry) { return entry.name == folder.name; });
    } else {
        log(Text(TextId::NamelessFolderStays));
    }
    return quarantined;
}

}  // namespace zorvel::cure
