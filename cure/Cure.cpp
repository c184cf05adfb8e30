#include "cure/Cure.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/Texts.h"
#include "cure/AutorunInf.h"
#include "cure/FolderShortcuts.h"
#include "cure/CommandLine.h"
#include "cure/RecordWords.h"
#include "drive/DrivePath.h"
#include "drive/DrivePlace.h"
#include "cure/ShellLink.h"
#include "cure/WormFolder.h"

namespace zorvel::cure {

std::string QuarantineLineFor(QuarantineOutcome outcome, const std::string& path) {
    switch (outcome) {
        case QuarantineOutcome::Moved:
            return Text(TextId::Quarantined, {path});
        case QuarantineOutcome::RunLimitReached:
            return Text(TextId::QuarantineRunFull, {path});
        case QuarantineOutcome::DiskSpaceFloor:
            return Text(TextId::QuarantineDiskSpaceFloor, {path});
        case QuarantineOutcome::NotStored:
        case QuarantineOutcome::Untouched:
            break;
    }
    return Text(TextId::QuarantineFailedFileLeft, {path});
}

namespace {

// The drive's files as the payload rule asks about them, through the quarantine's look-ups.
class StoreFiles final : public DriveFiles {
public:
    explicit StoreFiles(QuarantineStore& store) : store_(store) {}
    std::optional<DriveItem> Look(const std::string& path) override { return store_.Look(path); }

private:
    QuarantineStore& store_;
};

// The folders of "E:\a\b\x.vbs" below the root, deepest first: "E:\a\b", "E:\a".
std::vector<std::string> FoldersAbove(const std::string& path) {
    std::vector<std::string> folders;
    for (size_t end = path.rfind('\\'); end != std::string::npos && end > 2; end = path.rfind('\\', end - 1)) {
        folders.push_back(path.substr(0, end));
    }
    return folders;
}

size_t Depth(const std::string& path) { return static_cast<size_t>(std::count(path.begin(), path.end(), '\\')); }

// The name of a root entry's path "E:\name"; empty for a path below the root.
std::string RootEntryName(const std::string& path) {
    return path.size() > 3 && path.find('\\', 3) == std::string::npos ? path.substr(3) : std::string();
}

// After the quarantine, the folders that held a moved file and are now empty go too, deepest
// first, when they are the virus's: hidden or system, or inside such a folder. An empty folder
// loses nothing, and the removal itself fails on one that still holds anything. Gives the
// folders removed.
std::vector<std::string> RemoveEmptiedVirusFolders(QuarantineStore& store, std::vector<std::string> folders) {
    std::map<std::string, bool> hidden;  // by path, as found before anything was removed
    const auto isHidden = [&](const std::string& folder) {
        const auto [entry, added] = hidden.try_emplace(drive::FoldName(folder), false);
        if (added) {
            const std::optional<DriveItem> item = store.Look(folder);
            entry->second = item && drive::IsHiddenOrSystem(item->attributes);
        }
        return entry->second;
    };
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
    std::set<std::string> tried;
    std::vector<std::string> removed;
    for (const std::string& folder : folders) {
        if (!tried.insert(drive::FoldName(folder)).second) continue;
        std::vector<std::string> chain = FoldersAbove(folder);
        chain.insert(chain.begin(), folder);
        if (std::any_of(chain.begin(), chain.end(), isHidden) && store.RemoveEmptyFolder(folder))
            removed.push_back(folder);
    }
    return removed;
}

}  // namespace

Cure::Cure(QuarantineStore& store, std::function<void(const std::string&)> log,
           std::function<bool(const std::string& path)> isUsersFile, drive::DriveBytes* driveBytes,
           KnownVirusBytes* known, drive::FolderMoves* moves)
    : store_(store),
      log_(std::move(log)),
      isUsersFile_(std::move(isUsersFile)),
      driveBytes_(driveBytes),
      known_(known),
      moves_(moves) {}

void Cure::BeginRun(const std::string& currentDrive) {
    const char letter = currentDrive.size() == 1 ? currentDrive[0] : '\0';
    driveLetter_ = (letter >= 'A' && letter <= 'Z') ? letter : '\0';
    rule_.Begin(driveLetter_);
    worm_.Begin(driveLetter_);
    autorun_.clear();
    moved_.clear();
    takenFromRoot_.clear();
    deletedShortcuts_.clear();
    foundVirus_ = false;
    rootFolders_.clear();
    shortcutNames_.clear();
    hidingFolders_.clear();
    judged_.clear();
    store_.BeginRun(driveLetter_);
    if (moves_) moves_->Forget();
}

void Cure::NoteRootEntry(const drive::RootEntry& entry) {
    rule_.AddRootEntry(entry);
    worm_.AddRootEntry(entry);
    if (entry.IsFolder()) rootFolders_.push_back(entry);
    if (driveLetter_ != '\0' && IsHiddenAutorun(entry)) autorun_ = std::string(1, driveLetter_) + ":\\" + entry.name;
}

void Cure::ReadAutorun(drive::RootFolder& root) {
    if (autorun_.empty()) return;
    const std::optional<std::string> bytes = root.ReadHead(autorun_, kMaxAutorunBytes);
    if (!bytes) return;
    for (const std::string& command : AutorunCommands(*bytes)) rule_.AddAutorunCommand(autorun_, AutorunCommandAsLink(command));
}

ShortcutTaken Cure::TakeShortcut(const std::string& path) {
    const std::optional<TakenShortcut> taken = store_.TakeShortcut(path, kMaxShellLinkBytes + 1);
    if (taken && taken->untouched) return ShortcutTaken::Left;
    if (!taken) {
        log_(Text(TextId::ShortcutLeft, {path}));
        return ShortcutTaken::Left;
    }
    if (driveLetter_ != '\0' && taken->head.size() <= kMaxShellLinkBytes) {
        if (const std::optional<ShellLink> link = ReadShellLink(taken->head)) {
            rule_.AddShortcut(path, *link);
            shortcutNames_.push_back(NamesOfShortcut(path, *link));
        } else if (HasShellLinkHeader(taken->head)) {
            // A link the reader refuses: what it runs stays, and the user is told. An empty file or
            // one that is no link at all runs nothing.
            log_(Text(TextId::UnreadableLinkLeft, {path}));
        }
    }
    if (!taken->deleted) return ShortcutTaken::Delete;
    if (const std::string name = RootEntryName(path); !name.empty()) deletedShortcuts_.insert(drive::FoldName(name));
    return ShortcutTaken::Deleted;
}

int Cure::QuarantinePayload() {
    StoreFiles files(store_);
    int moved = 0;
    std::vector<std::string> emptiedFolders;
    std::string autorunNamedMoved;  // the first file moved that the autorun.inf names
    std::vector<PayloadFile> payload = rule_.Decide(files);
    if (driveBytes_) {
        std::set<std::string> named;
        for (const PayloadFile& file : payload) named.insert(drive::FoldName(file.path));
        for (PayloadFile& file : worm_.Decide(*driveBytes_, known_)) {
            if (!named.contains(drive::FoldName(file.path))) payload.push_back(std::move(file));
        }
    }
    std::vector<std::string> judged;  // the files judged the virus's, whether or not they could be moved
    for (const PayloadFile& file : payload) {
        if (file.tooDeep) {
            log_(Text(TextId::ShortcutTooDeep, {std::to_string(kMaxFoldersBelowRoot), file.path}));
            continue;
        }
        // Gone already: moved under another spelling of its name.
        const std::optional<DriveItem> item = store_.Look(file.path);
        if (!item || (item->attributes & drive::kAttributeFolder) != 0) continue;
        // The user put these bytes back from the quarantine once and said they are theirs: the
        // recovery lists, resets and counts the file like any other entry.
        if (isUsersFile_ && isUsersFile_(file.path)) {
            log_(Text(TextId::UsersFileLeft, {file.path}));
            continue;
        }
        const QuarantineOutcome outcome = store_.QuarantineFile(file.path, file.namedBy);
        if (outcome != QuarantineOutcome::Untouched) {
            foundVirus_ = true;  // judged the virus's, whether or not the quarantine had room for it
            judged.push_back(file.path);
            log_(QuarantineLineFor(outcome, file.path));
        }
        if (outcome != QuarantineOutcome::Moved) continue;
        ++moved;
        moved_.push_back(file.path);
        NoteTakenFromRoot(file.path);
        if (file.namedByAutorun && autorunNamedMoved.empty()) autorunNamedMoved = file.path;
        for (std::string& folder : FoldersAbove(file.path)) emptiedFolders.push_back(std::move(folder));
    }
    // The autorun.inf would start the worm again on an old PC that still runs it; with the worm's
    // file gone it is the worm's leftover, not a file of the user's to list.
    if (!autorunNamedMoved.empty()) {
        const QuarantineOutcome outcome =
            store_.QuarantineFile(autorun_, AutorunNamedBy(autorunNamedMoved));
        if (outcome != QuarantineOutcome::Untouched) log_(QuarantineLineFor(outcome, autorun_));
        if (outcome == QuarantineOutcome::Moved) {
            ++moved;
            moved_.push_back(autorun_);
            NoteTakenFromRoot(autorun_);
        }
    }
    for (const std::string& path : judged) judged_.insert(drive::FoldName(path));
    const PayloadRule::Masking masking = rule_.Masks();
    const HidingClues clues{rootFolders_, shortcutNames_, masking.masks, masking.masked, judged, foundVirus_};
    for (const drive::RootEntry& folder : FindHidingFolders(driveLetter_, clues, moves_))
        hidingFolders_.insert(drive::FoldName(folder.name));
    // The rest of the worm's own folder goes with the file judged, before the hiding folder's
    // entries come back: so it never reaches the root.
    if (moves_) {
        std::set<std::string> namesMasksOpen;
        for (const ShortcutNames& shortcut : shortcutNames_) {
            if (masking.masks.contains(shortcut.name)) namesMasksOpen.insert(shortcut.lastNames.begin(), shortcut.lastNames.end());
        }
        const WormFolderClues wormClues{masking.masked, hidingFolders_, namesMasksOpen, isUsersFile_};
        std::set<std::string> taken;
        for (const WormFolder& worm : FindWormFolders(driveLetter_, judged, wormClues, *moves_, files)) {
            for (const std::string& path : worm.files) {
                if (!taken.insert(drive::FoldName(path)).second) continue;
                const QuarantineOutcome outcome = store_.QuarantineFile(path, WormFolderNamedBy(worm.judgedFile));
                if (outcome == QuarantineOutcome::Untouched) continue;
                judged_.insert(drive::FoldName(path));
                log_(QuarantineLineFor(outcome, path));
                if (outcome != QuarantineOutcome::Moved) continue;
                ++moved;
                moved_.push_back(path);
            }
            emptiedFolders.insert(emptiedFolders.end(), worm.folders.begin(), worm.folders.end());
            for (std::string& folder : FoldersAbove(worm.path)) emptiedFolders.push_back(std::move(folder));
        }
    }
    for (const std::string& folder : RemoveEmptiedVirusFolders(store_, std::move(emptiedFolders)))
        NoteTakenFromRoot(folder);
    if (!store_.EndRun()) log_(Text(TextId::RecordUnfinished));
    return moved;
}

int Cure::BringBackHiddenEntries(std::vector<drive::RootEntry>& root) {
    if (!moves_ || driveLetter_ == '\0') return 0;
    std::vector<drive::RootEntry> folders;
    for (const drive::RootEntry& entry : root) {
        if (hidingFolders_.contains(drive::FoldName(entry.name))) folders.push_back(entry);
    }
    std::set<std::string> before;
    for (const drive::RootEntry& entry : root) before.insert(drive::FoldName(entry.name));
    int quarantined = 0;
    for (const drive::RootEntry& folder : folders) quarantined += EmptyHidingFolder(driveLetter_, folder, root, *moves_, store_, log_);
    quarantined += QuarantineKnownAmong(root, before);
    if (!folders.empty() && !store_.EndRun()) log_(Text(TextId::RecordUnfinished));
    return quarantined;
}

// The entries that came back were in no root when the known bytes were asked about: they are
// asked now, like any root file.
int Cure::QuarantineKnownAmong(std::vector<drive::RootEntry>& root, const std::set<std::string>& before) {
    if (!driveBytes_ || !known_) return 0;
    FolderWormRule cameBack;
    cameBack.Begin(driveLetter_);
    for (const drive::RootEntry& entry : root) {
        if (!before.contains(drive::FoldName(entry.name))) cameBack.AddRootEntry(entry);
    }
    int moved = 0;
    for (const PayloadFile& file : cameBack.Decide(*driveBytes_, known_)) {
        if (isUsersFile_ && isUsersFile_(file.path)) {
            log_(Text(TextId::UsersFileLeft, {file.path}));
            continue;
        }
        const QuarantineOutcome outcome = store_.QuarantineFile(file.path, file.namedBy);
        if (outcome == QuarantineOutcome::Untouched) continue;
        foundVirus_ = true;
        judged_.insert(drive::FoldName(file.path));
        log_(QuarantineLineFor(outcome, file.path));
        if (outcome != QuarantineOutcome::Moved) continue;
        ++moved;
        moved_.push_back(file.path);
        NoteTakenFromRoot(file.path);
        const std::string name = RootEntryName(file.path);
        std::erase_if(root, [&](const drive::RootEntry& entry) { return drive::FoldName(entry.name) == drive::FoldName(name); });
    }
    return moved;
}

int Cure::TakeShortcutsInFolders(const std::vector<drive::RootEntry>& root) {
    // A clean stick pays nothing: its folders are never walked.
    if (!foundVirus_ || !moves_ || driveLetter_ == '\0') return 0;
    std::vector<std::string> top;
    for (const drive::RootEntry& entry : root) {
        if (entry.IsFolder() && (entry.attributes & drive::kAttributeReparsePoint) == 0 && !IsSystemsOwnFolder(entry))
            top.push_back(std::string(1, driveLetter_) + ":\\" + entry.name);
    }
    StoreFiles files(store_);
    const FolderShortcuts found = FindWormShortcutsInFolders(driveLetter_, top, judged_, *moves_, files, driveBytes_, known_);
    if (found.cut) log_(Text(TextId::FolderWalkCut));
    int taken = 0;
    for (const std::string& path : found.worms) {
        const std::optional<TakenShortcut> kept = store_.TakeShortcut(path, kMaxShellLinkBytes + 1);
        if (!kept) {
            log_(Text(TextId::ShortcutLeft, {path}));
        } else if (!kept->untouched && !kept->deleted) {
            log_(Text(TextId::ShortcutNotDeleted, {path}));
        } else if (!kept->untouched) {
            ++taken;
        }
    }
    if (taken > 0) log_(Text(TextId::ShortcutsInFoldersTaken, {std::to_string(taken)}));
    if (!found.worms.empty() && !store_.EndRun()) log_(Text(TextId::RecordUnfinished));
    return taken;
}

void Cure::NoteTakenFromRoot(const std::string& path) {
    if (const std::string name = RootEntryName(path); !name.empty()) takenFromRoot_.insert(drive::FoldName(name));
}

bool Cure::TookFromRoot(const std::string& name) const { return takenFromRoot_.count(drive::FoldName(name)) != 0; }

bool Cure::DeletedShortcut(const std::string& name) const { return deletedShortcuts_.count(drive::FoldName(name)) != 0; }

std::string QuarantineReportLine(int quarantined) {
    if (quarantined <= 0) return {};
    return Text(TextId::QuarantineReport, {std::to_string(quarantined)});
}

}  // namespace zorvel::cure
