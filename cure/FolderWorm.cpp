#include "cure/FolderWorm.h"

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/AsciiCase.h"
#include "cure/RecordWords.h"
#include "drive/DrivePath.h"

namespace zorvel::cure {
namespace {

constexpr std::string_view kShortcutExtension = ".lnk";

// The root's files read, each once.
class ReadOnce {
public:
    ReadOnce(char letter, drive::DriveBytes& drive) : letter_(letter), drive_(drive) {}
    const std::optional<drive::FileBytes>& Of(const drive::RootEntry& entry) {
        const auto [read, added] = read_.try_emplace(drive::FoldName(entry.name));
        if (added) read->second = drive_.Read(PathOf(entry));
        return read->second;
    }
    std::string PathOf(const drive::RootEntry& entry) const { return std::string(1, letter_) + ":\\" + entry.name; }

private:
    char letter_;
    drive::DriveBytes& drive_;
    std::unordered_map<std::string, std::optional<drive::FileBytes>> read_;
};

// A file of a type that runs code, with bytes to compare.
bool IsProgramFile(const drive::RootEntry& entry) {
    return !entry.IsFolder() && RunsCode(entry.name) && entry.size > 0 && entry.size <= drive::kMaxHashedFileBytes;
}

}  // namespace

void FolderWormRule::Begin(char driveLetter) {
    letter_ = drive::IsAsciiLetter(driveLetter) ? static_cast<char>(driveLetter & ~0x20) : '\0';
    root_.clear();
}

void FolderWormRule::AddRootEntry(const drive::RootEntry& entry) { root_.push_back(entry); }

std::vector<PayloadFile> FolderWormRule::Decide(drive::DriveBytes& drive, KnownVirusBytes* known) const {
    if (letter_ == '\0') return {};
    std::map<std::string, std::string> hiddenFolders;  // folded name -> name
    std::set<std::string> shortcutsStandFor;            // folded names without ".lnk"
    for (const drive::RootEntry& entry : root_) {
        if (entry.IsFolder() && drive::IsHiddenOrSystem(entry.attributes)) hiddenFolders.try_emplace(drive::FoldName(entry.name), entry.name);
        if (IsShortcutFile(entry)) {
            const std::string folded = drive::FoldName(entry.name);
            shortcutsStandFor.insert(folded.substr(0, folded.size() - kShortcutExtension.size()));
        }
    }

    ReadOnce read(letter_, drive);
    std::unordered_map<std::string, std::string> worms;  // folded name -> what names it in the record

    // Twins: of the same bytes, two or more. An empty file runs nothing, so two of them prove nothing.
    std::map<uint64_t, std::vector<const drive::RootEntry*>> twinsBySize;
    for (const drive::RootEntry& entry : root_) {
        if (!IsProgramFile(entry)) continue;
        const std::string folded = drive::FoldName(entry.name);
        const std::string stem = drive::FoldName(Stem(entry.name));
        if (!hiddenFolders.contains(stem) || shortcutsStandFor.contains(folded) || shortcutsStandFor.contains(stem)) continue;
        twinsBySize[entry.size].push_back(&entry);
    }
    for (const auto& [size, twins] : twinsBySize) {
        if (twins.size() < 2) continue;
        std::map<std::string, std::vector<const drive::RootEntry*>> bySha;
        for (const drive::RootEntry* twin : twins) {
            const std::optional<drive::FileBytes>& bytes = read.Of(*twin);
            if (bytes) bySha[bytes->sha256 + ' ' + std::to_string(bytes->size)].push_back(twin);
        }
        for (const auto& [digest, same] : bySha) {
            if (same.size() < 2) continue;
            for (const drive::RootEntry* twin : same) {
                const std::string& folder = hiddenFolders.at(drive::FoldName(Stem(twin->name)));
                worms.try_emplace(drive::FoldName(twin->name), TwinNamedBy(std::string(1, letter_) + ":\\" + folder));
            }
        }
    }

    // Known bytes: the quarantine's sizes are in memory; a file is read only when its size is one of them.
    if (known) {
        bool refreshed = false;
        for (const drive::RootEntry& entry : root_) {
            if (!IsProgramFile(entry) || worms.contains(drive::FoldName(entry.name))) continue;
            if (!refreshed) {
                known->Refresh();
                refreshed = true;
            }
            if (!known->HasSize(entry.size)) continue;
            const std::optional<drive::FileBytes>& bytes = read.Of(entry);
            if (bytes && bytes->size > 0 && known->Has(*bytes)) worms.try_emplace(drive::FoldName(entry.name), std::string(kKnownBytesNamedBy));
        }
    }

    std::vector<PayloadFile> payload;
    for (const drive::RootEntry& entry : root_) {
        const auto worm = worms.find(drive::FoldName(entry.name));
        if (worm == worms.end()) continue;
        payload.push_back({read.PathOf(entry), worm->second});
        worms.erase(worm);
    }
    return payload;
}

}  // namespace zorvel::cure
