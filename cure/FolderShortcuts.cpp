#include "cure/FolderShortcuts.h"

#include <optional>
#include <unordered_map>

#include "core/AsciiCase.h"
#include "cure/CodeFiles.h"
#include "cure/LinkNames.h"
#include "cure/ShellLink.h"
#include "drive/DrivePath.h"

namespace zorvel::cure {
namespace {

// Whether the files named are the quarantine's known bytes, each asked about once a walk: a
// thousand shortcuts name the same few files.
class KnownFiles {
public:
    KnownFiles(DriveFiles& look, drive::DriveBytes* bytes, KnownVirusBytes* known) : look_(look), bytes_(bytes), known_(known) {}

    bool Known(const std::string& path, bool anyType) {
        if (!bytes_ || !known_) return false;
        const auto [answer, added] = answers_.try_emplace(drive::FoldName(path), false);
        if (added) answer->second = Ask(path, anyType);
        return answer->second;
    }

private:
    bool Ask(const std::string& path, bool anyType) {
        const std::optional<DriveItem> item = look_.Look(path);
        if (!item || (item->attributes & drive::kAttributeFolder) != 0 || item->size == 0) return false;
        if (!anyType && !RunsCode(item->longPath)) return false;
        if (!refreshed_) {
            known_->Refresh();
            refreshed_ = true;
        }
        if (!known_->HasSize(item->size)) return false;
        const std::optional<drive::FileBytes> read = bytes_->Read(path);
        return read && read->size > 0 && known_->Has(*read);
    }

    DriveFiles& look_;
    drive::DriveBytes* bytes_;
    KnownVirusBytes* known_;
    bool refreshed_ = false;
    std::unordered_map<std::string, bool> answers_;
};

}  // namespace

FolderShortcuts FindWormShortcutsInFolders(char letter, const std::vector<std::string>& top, const std::set<std::string>& judged,
                                           drive::FolderMoves& drive, DriveFiles& look, drive::DriveBytes* bytes,
                                           KnownVirusBytes* known, drive::WalkLimits limits) {
    FolderShortcuts found;
    if (!drive::IsAsciiLetter(letter)) return found;
    const drive::WalkFound walk =
        drive::FindFilesBelowRoot(top, drive, [](const drive::RootEntry& entry) { return IsShortcutName(entry.name); }, limits);
    found.cut = walk.cut;
    KnownFiles knownFiles(look, bytes, known);
    uint64_t readBytes = 0;
    for (const std::string& path : walk.files) {
        if (readBytes > kMaxShortcutBytesRead) {
            found.cut = true;
            break;
        }
        const std::optional<std::string> head = drive.ReadHead(path, kMaxShellLinkBytes + 1);
        if (!head) continue;
        readBytes += head->size();
        if (head->size() > kMaxShellLinkBytes) continue;
        const std::optional<ShellLink> link = ReadShellLink(*head);
        if (!link) continue;
        drive::DrivePath folder = drive::NamesOf(path);
        folder.pop_back();
        for (const NamedFile& named : FilesNamedBy(*link, AsciiLower(letter), folder)) {
            if (named.place.size() > kMaxFoldersBelowRoot + 1) continue;
            const std::string file = drive::DrivePathText(letter, named.place);
            if (judged.contains(drive::FoldName(file)) || knownFiles.Known(file, named.anyType)) {
                found.worms.push_back(path);
                break;
            }
        }
    }
    return found;
}

}  // namespace zorvel::cure
