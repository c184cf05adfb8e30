#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cure/FolderWorm.h"
#include "cure/HidingEvidence.h"
#include "cure/NamelessFolder.h"
#include "cure/Payload.h"
#include "drive/RootFolder.h"

namespace zorvel::cure {

// What became of a file the cure asked the quarantine to take.
enum class QuarantineOutcome {
    Moved,            // kept, checked and deleted from the drive
    NotStored,        // still on the drive: unreadable, too large, the copy failed, or the drive refused the deletion
    RunLimitReached,  // still on the drive: it would take this run's quarantine past its limit
    DiskSpaceFloor,   // still on the drive: it would leave the quarantine's disk below its floor of free space
    Untouched,        // not where its path says (a link on the way): left as it is, and told already
};

// A shortcut whose bytes the quarantine kept: its first bytes, and whether it is off the drive.
struct TakenShortcut {
    std::string head;
    bool deleted = false;
    // Nothing was kept or deleted: the file is not where its path says (it is a link, or a link
    // leads to it), it stays as it is, and that was told already.
    bool untouched = false;
};

// What the recovery does with a shortcut once the cure has seen it.
enum class ShortcutTaken {
    Deleted,   // kept, and deleted already
    Delete,    // kept, still to be deleted by its path
    Left,      // could not be kept: it stays on the drive
};

// Where the cure keeps what it takes off a drive, and the drive's files as it needs them. Paths
// are UTF-8 and read "E:\name" or "E:\dir\name".
class QuarantineStore {
public:
    virtual ~QuarantineStore() = default;
    // A recovery of the drive with this letter starts; nothing is created until something is kept.
    virtual void BeginRun(char driveLetter) = 0;
    // Keeps the shortcut file's bytes exactly, a piece at a time, then deletes the shortcut from
    // the drive through the same open file. Gives its first `headBytes` bytes (all of them when it
    // is shorter) for the link to be read, and `deleted` false when the file is still there (the
    // caller may delete it by its path). Nullopt when it could not be kept whole (unreadable,
    // larger than a shortcut can be, past the run's limit or the disk's floor, or the quarantine
    // cannot be written): then nothing of it is kept and the file is as it was. A file that is not
    // where its path says is neither read nor deleted (`untouched`).
    virtual std::optional<TakenShortcut> TakeShortcut(const std::string& path, size_t headBytes) = 0;
    // The file or folder at `path` as it is now, nullopt when there is none.
    virtual std::optional<DriveItem> Look(const std::string& path) = 0;
    // Copies the file into the quarantine a piece at a time, checks the copy against the file,
    // records it, then deletes the file from the drive.
    virtual QuarantineOutcome QuarantineFile(const std::string& path, const std::string& namedBy) = 0;
    // Removes the drive's folder when it is empty, and records that; false when it stays.
    virtual bool RemoveEmptyFolder(const std::string& path) = 0;
    // Records that the drive's entry `from` was moved to `to` on the drive itself (no bytes kept),
    // the line on the disk when it gives true; false when the line could not be written.
    virtual bool RecordMove(const std::string& from, const std::string& to) = 0;
    // Everything kept in this run is on the disk; false when lines of the record could not be
    // written, and the shortcuts they describe are already off the drive.
    virtual bool EndRun() = 0;
};

// The cure for the shortcut virus beside the recovery: every shortcut is kept before it is
// deleted, and the files that the virus's shortcuts would run from the drive (its scripts and
// libraries) leave the drive for the quarantine instead of coming back as restored files.
class Cure {
public:
    // `log` appends a Device log line; it is given the text after the time. `isUsersFile` tells a
    // file of the drive that the user said is theirs (byte for byte): it stays where it is.
    // `driveBytes` reads the root's files for the folder worm's rule (none: the rule is not
    // applied), and `known` gives the bytes the quarantine already holds as the virus's. `moves`
    // reaches the entries of the worm's hiding folder; without it the folder is shown as it is.
    Cure(QuarantineStore& store, std::function<void(const std::string&)> log,
         std::function<bool(const std::string& path)> isUsersFile = {}, drive::DriveBytes* driveBytes = nullptr,
         KnownVirusBytes* known = nullptr, drive::FolderMoves* moves = nullptr);

    void BeginRun(const std::string& currentDrive);
    // Every entry of the root as the drive came, before anything is changed.
    void NoteRootEntry(const drive::RootEntry& entry);
    // After the root's first pass: reads the root's autorun.inf when it is hidden or system (the
    // worm's, not a vendor's), so that what it starts is judged like a shortcut's.
    void ReadAutorun(drive::RootFolder& root);
    // Called for each shortcut file of the root: keeps its bytes, notes what it would run, and
    // deletes it when it can. One that could not be kept stays.
    ShortcutTaken TakeShortcut(const std::string& path);
    // Decides on the noted shortcuts, moves the virus's files to the quarantine, each once, and
    // logs each; an autorun.inf that named a file moved goes with it, and so does the rest of the
    // worm's own folder of a file moved (FindWormFolders). Removes the hidden folders that this
    // leaves empty. Finds the worm's hiding folders (FindHidingFolders). Gives the number moved.
    int QuarantinePayload();
    // After the quarantine: brings the entries of each hiding folder of the root back to the root
    // (EmptyHidingFolder), and then takes those of them whose bytes the quarantine knows as the
    // virus's. `root` is the root's entries as they are now, and changes as they move. Gives the
    // number of files put in the quarantine.
    int BringBackHiddenEntries(std::vector<drive::RootEntry>& root);
    // Last, when this run found the virus on the drive: the worm's shortcuts in the stick's folders
    // (FindWormShortcutsInFolders, from the folders of `root`, the root's entries as they are now)
    // go to the quarantine, with one Device log line for them all. Gives their number.
    int TakeShortcutsInFolders(const std::vector<drive::RootEntry>& root);
    // Whether the latest run's quarantine took this entry of the root away: a file moved, or an
    // emptied folder removed.
    bool TookFromRoot(const std::string& name) const;
    // Whether the latest run kept this shortcut of the root and deleted it: one of that name found
    // there afterwards was written since.
    bool DeletedShortcut(const std::string& name) const;
    // The drive paths of the files the latest run moved to the quarantine.
    const std::vector<std::string>& MovedInLastRun() const { return moved_; }

private:
    void NoteTakenFromRoot(const std::string& path);
    // The entries of `root` that were not in it `before` (folded names), by the known bytes.
    int QuarantineKnownAmong(std::vector<drive::RootEntry>& root, const std::set<std::string>& before);

    QuarantineStore& store_;
    std::function<void(const std::string&)> log_;
    std::function<bool(const std::string& path)> isUsersFile_;
    drive::DriveBytes* driveBytes_;
    KnownVirusBytes* known_;
    drive::FolderMoves* moves_;
    char driveLetter_ = '\0';  // '\0' when the current drive is no letter
    PayloadRule rule_;
    FolderWormRule worm_;
    std::set<std::string> takenFromRoot_;  // folded names of root entries the quarantine took
    std::set<std::string> deletedShortcuts_;  // folded names of the root's shortcuts kept and deleted
    std::string autorun_;  // "E:\autorun.inf" when the root has a hidden or system one
    std::vector<std::string> moved_;
    bool foundVirus_ = false;  // a file of the drive judged the virus's
    std::vector<drive::RootEntry> rootFolders_;  // the root's folders as the drive came
    std::vector<ShortcutNames> shortcutNames_;   // what each shortcut kept names
    std::set<std::string> hidingFolders_;        // folded names of the worm's hiding folders in the root
    std::set<std::string> judged_;               // folded paths of the files judged the virus's
};

// The Device log line about a file the cure asked the quarantine to take.
std::string QuarantineLineFor(QuarantineOutcome outcome, const std::string& path);

// The report's line about the quarantine; empty when nothing went there.
std::string QuarantineReportLine(int quarantined);

}  // namespace zorvel::cure
