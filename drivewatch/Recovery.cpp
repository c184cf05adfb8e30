#include "drivewatch/Recovery.h"

#include <vector>

#include "core/Texts.h"

namespace zorvel::drivewatch {
namespace {

const std::string kStars = "  *   *   *  ";

// The Files list's update held from the first line to the last one of a run, whatever happens.
class FilesListUpdate {
public:
    explicit FilesListUpdate(RecoveryHost& host) : host_(host) { host_.BeginFilesListUpdate(); }
    ~FilesListUpdate() { host_.EndFilesListUpdate(); }
    FilesListUpdate(const FilesListUpdate&) = delete;
    FilesListUpdate& operator=(const FilesListUpdate&) = delete;

private:
    RecoveryHost& host_;
};

}  // namespace

void Button1Click(DriveWatchState& state, drive::RootFolder& root, RecoveryHost& host, cure::Cure* cure) {
    host.ShowMessage(RestoreRoot(state, root, host, cure));
}

std::string RestoreRoot(DriveWatchState& state, drive::RootFolder& root, RecoveryHost& host, cure::Cure* cure) {
    state.recoveryCount = 0;
    drive::RootEntry entry;
    if (cure) cure->BeginRun(state.currentDrive);

    // With a cure the pass looks at every root entry, so that the cure learns the root as the
    // drive came, names and attributes, in the same one search; only shortcuts are acted on.
    // What the pass leaves is listed and reset from what it saw: under Wine a second search costs
    // as much again as the first, for a root that only this recovery changes meanwhile.
    std::vector<drive::RootEntry> left;
    root.StartSearch(state.currentDrive + (cure ? ":\\*.*" : ":\\*.lnk"));
    while (root.NextEntry(entry)) {
        if (cure) cure->NoteRootEntry(entry);
        if (cure::IsShortcutName(entry.name)) {
            const std::string path = state.currentDrive + ":\\" + entry.name;
            // A folder named like a shortcut is no shortcut to keep; its deletion fails as it always did.
            const cure::ShortcutTaken taken = cure && !entry.IsFolder() ? cure->TakeShortcut(path) : cure::ShortcutTaken::Delete;
            if (taken == cure::ShortcutTaken::Deleted || (taken == cure::ShortcutTaken::Delete && root.DeleteEntry(path))) continue;
            if (taken == cure::ShortcutTaken::Left) root.EntryLeft(path);
        }
        if (cure) left.push_back(entry);
    }
    root.EndSearch();
    if (cure) cure->ReadAutorun(root);
    // The virus's files leave the drive before the root is listed, so that they are neither
    // listed nor counted as the user's files.
    int quarantined = cure ? cure->QuarantinePayload() : 0;
    if (cure) std::erase_if(left, [&](const drive::RootEntry& e) { return cure->TookFromRoot(e.name); });
    // What the virus moved into its hiding folder comes back before the root is listed, so that it
    // is listed, reset and counted like every entry of the root.
    if (cure) quarantined += cure->BringBackHiddenEntries(left);
    // The worm's shortcuts in the stick's folders, once the root is as it will be listed.
    if (cure) quarantined += cure->TakeShortcutsInFolders(left);

    std::string count;
    {
        // The list is redrawn once, before the box opens, and not at every line.
        const FilesListUpdate update(host);
        if (cure) {
            root.StartSearchOver(std::move(left));
        } else {
            root.StartSearch(state.currentDrive + ":\\*.*");
        }
        while (root.NextEntry(entry)) {
            // Windows keeps these hidden and system on every drive it writes to: they are not the
            // user's files, and revealing them only clutters the drive.
            if (cure::IsSystemsOwnFolder(entry)) continue;
            const std::string path = state.currentDrive + ":\\" + entry.name;
            host.AppendFilesList(path);
            root.ResetAttributes(path, entry.attributes);
            ++state.recoveryCount;
            host.HidePrompt();
        }
        root.EndSearch();
        count = Text(state.recoveryCount == 1 ? TextId::OneFileFoundAndRestored : TextId::FilesFoundAndRestored,
                     {std::to_string(state.recoveryCount)});
        host.AppendFilesList(kStars + "\r" + count + "\r" + kStars);
    }

    // Both texts are final before the box opens: a recovery nested in its message loop reuses the
    // state and must not change what this one reports.
    std::string message = count;
    if (quarantined > 0) message += "\r\n" + cure::QuarantineReportLine(quarantined);
    return message;
}

}  // namespace zorvel::drivewatch
