#include "drivewatch/Payload.h"

#include <array>
#include <map>
#include <set>
#include <unordered_set>

#include "core/AsciiCase.h"
#include "drivewatch/DrivePath.h"
#include "drivewatch/LinkNames.h"

namespace zorvel::drivewatch {
namespace {

// The types whose opening runs code: programs, installers, batch files, script-host scripts and
// scriptlets, PowerShell scripts, HTML applications, libraries, Java archives, registry files
// (they change the system when opened) and management-console files. Left out on purpose: .lnk
// (shortcuts are deleted on their own), documents that merely may hold macros (.docm, .chm) and
// settings files (.inf, .url, .scf). A name without an extension does not run code.
constexpr std::array<std::string_view, 26> kCodeExtensions = {
    "exe", "com", "scr", "pif", "cpl", "msi", "msp", "msc", "bat", "cmd", "vbs", "vbe", "js",
    "jse", "wsf", "wsh", "sct", "wsc", "ps1", "psm1", "hta", "dll", "ocx", "jar", "reg",
    "application",
};

constexpr std::string_view kShortcutExtension = ".lnk";

// The drive's files and folders as the rule sees them: the root from the snapshot, everything
// below it looked up once.
class DriveView {
public:
    DriveView(char letter, const std::unordered_map<std::string, RootEntry>& root, DriveFiles& files)
        : letter_(letter), root_(root), files_(files) {}

    struct Found {
        DrivePath place;  // long names, as the drive spells them
        uint32_t attributes = 0;
    };

    std::optional<Found> Find(const DrivePath& place) {
        if (place.size() == 1) {
            if (const auto entry = root_.find(FoldName(place[0])); entry != root_.end()) {
                return Found{{entry->second.name}, entry->second.attributes};
            }
            // The snapshot holds long names only: a short one is asked about below.
            if (place[0].find('~') == std::string::npos) return std::nullopt;
        }
        const std::optional<DriveItem> item = Look(DrivePathText(letter_, place));
        if (!item) return std::nullopt;
        DrivePath longPlace = NamesOf(item->longPath);
        if (longPlace.size() != place.size()) longPlace = place;
        if (longPlace.size() == 1) {
            if (const auto entry = root_.find(FoldName(longPlace[0])); entry != root_.end()) {
                return Found{{entry->second.name}, entry->second.attributes};
            }
        }
        return Found{std::move(longPlace), item->attributes};
    }

    // Whether a folder on the way to `place` (the root itself aside) is hidden or system.
    bool InHiddenFolder(const DrivePath& place) {
        DrivePath folder;
        for (size_t i = 0; i + 1 < place.size(); ++i) {
            folder.push_back(place[i]);
            const std::optional<Found> found = Find(folder);
            if (found && IsHiddenOrSystem(found->attributes)) return true;
        }
        return false;
    }

private:
    std::optional<DriveItem> Look(const std::string& path) {
        const auto [entry, added] = looked_.try_emplace(FoldName(path));
        if (added) entry->second = files_.Look(path);
        return entry->second;
    }

    char letter_;
    const std::unordered_map<std::string, RootEntry>& root_;
    DriveFiles& files_;
    std::map<std::string, std::optional<DriveItem>> looked_;
};

}  // namespace

bool RunsCode(std::string_view fileName) {
    const std::string_view name = TrimTrailingPeriodsAndSpaces(LastName(fileName));
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string extension = AsciiLower(name.substr(dot + 1));
    for (const std::string_view known : kCodeExtensions) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

bool IsShortcutName(std::string_view name) {
    return name.size() >= kShortcutExtension.size() &&
           AsciiLower(name.substr(name.size() - kShortcutExtension.size())) == kShortcutExtension;
}

bool IsShortcutFile(const RootEntry& entry) { return !entry.IsFolder() && IsShortcutName(entry.name); }

std::string_view Stem(std::string_view name) {
    const size_t dot = name.rfind('.');
    return (dot == std::string_view::npos || dot == 0) ? name : name.substr(0, dot);
}

bool IsSystemsOwnFolder(const RootEntry& entry) {
    if (!entry.IsFolder()) return false;
    const std::string name = AsciiLower(entry.name);
    return name == "system volume information" || name == "$recycle.bin";
}

void PayloadRule::Begin(char driveLetter) {
    letter_ = IsAsciiLetter(driveLetter) ? AsciiLower(driveLetter) : '\0';
    root_.clear();
    shortcuts_.clear();
}

void PayloadRule::AddRootEntry(const RootEntry& entry) {
    root_.try_emplace(FoldName(entry.name), entry);
}

void PayloadRule::AddShortcut(const std::string& path, const ShellLink& link) {
    shortcuts_.push_back({path, link, false});
}

void PayloadRule::AddAutorunCommand(const std::string& path, const ShellLink& link) {
    shortcuts_.push_back({path, link, true});
}

std::vector<PayloadFile> PayloadRule::Decide(DriveFiles& files) const {
    if (letter_ == '\0') return {};
    // No evidence, no move: the virus hides what it masks, and a clean drive shows everything
    // but the system's own folders.
    bool evidence = false;
    for (const auto& [folded, entry] : root_) {
        if (IsHiddenOrSystem(entry.attributes) && !IsSystemsOwnFolder(entry)) evidence = true;
    }
    if (!evidence) return {};

    // The hidden entries that a shortcut of the root stands for, by full name or by the name
    // without its extension: the virus's masks. What they hide is the user's.
    std::map<std::string, std::vector<std::string>> byStem;  // folded stem -> folded names
    for (const auto& [folded, entry] : root_) {
        if (!IsShortcutFile(entry) && IsHiddenOrSystem(entry.attributes)) byStem[FoldName(Stem(entry.name))].push_back(folded);
    }
    std::set<std::string> masked;  // folded names of the entries masked
    std::set<std::string> masks;   // folded names of the shortcuts that mask them
    for (const auto& [folded, entry] : root_) {
        if (!IsShortcutFile(entry)) continue;
        const std::string standsFor = folded.substr(0, folded.size() - kShortcutExtension.size());
        std::vector<std::string> entries;
        if (const auto named = root_.find(standsFor); named != root_.end() && !IsShortcutFile(named->second) &&
                                                        IsHiddenOrSystem(named->second.attributes)) {
            entries.push_back(standsFor);
        }
        if (const auto stems = byStem.find(standsFor); stems != byStem.end()) {
            entries.insert(entries.end(), stems->second.begin(), stems->second.end());
        }
        if (entries.empty()) continue;
        masks.insert(folded);
        masked.insert(entries.begin(), entries.end());
    }

    DriveView drive(letter_, root_, files);
    std::vector<PayloadFile> payload;
    std::unordered_set<std::string> taken;
    std::unordered_set<std::string> autorunNames;  // folded paths an autorun.inf names
    for (const Shortcut& shortcut : shortcuts_) {
        // The user's own autorun.inf that the virus hid and masked names the user's files.
        if (shortcut.autorun && masked.contains(FoldName(LastName(shortcut.path)))) continue;
        const bool isMask = !shortcut.autorun && masks.contains(FoldName(LastName(shortcut.path)));
        for (const NamedFile& named : FilesNamedBy(shortcut.link, letter_)) {
            const std::optional<DriveView::Found> found = drive.Find(named.place);
            if (!found || (found->attributes & kAttributeFolder) != 0) continue;
            if (!named.anyType && !RunsCode(found->place.back())) continue;
            if (shortcut.autorun) autorunNames.insert(FoldName(DrivePathText(letter_, found->place)));
            const bool hiddenItself = IsHiddenOrSystem(found->attributes);
            // A masked entry is the user's, and so is what lies in it unless hidden itself.
            if (masked.contains(FoldName(found->place.front())) && (found->place.size() == 1 || !hiddenItself)) {
                continue;
            }
            const bool virus = isMask || hiddenItself || (named.throughRunner && drive.InHiddenFolder(found->place));
            if (!virus) continue;
            const std::string path = DrivePathText(letter_, found->place);
            if (taken.insert(FoldName(path)).second) payload.push_back({path, shortcut.path});
        }
    }
    for (PayloadFile& file : payload) file.namedByAutorun = autorunNames.contains(FoldName(file.path));
    return payload;
}

}  // namespace zorvel::drivewatch
