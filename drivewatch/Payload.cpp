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
// below it looked up one name at a time, in a folder whose long name is known, and kept by folder.
// A path costs a look-up for each of its names that no earlier path went through, and memory for
// those names only: never a whole prefix for each folder of a chain.
class DriveView {
public:
    DriveView(char letter, const std::unordered_map<std::string, RootEntry>& root, DriveFiles& files)
        : letter_(letter), root_(root), files_(files), nodes_(1) {}

    struct Found {
        DrivePath place;  // long names, as the drive spells them
        uint32_t attributes = 0;
        bool inHiddenFolder = false;  // a folder on the way (the root itself aside) is hidden or system
    };

    std::optional<Found> Find(const DrivePath& place) {
        Found found;
        size_t node = 0;
        for (const std::string& name : place) {
            if (node != 0) {
                if ((nodes_[node].attributes & kAttributeFolder) == 0) return std::nullopt;
                if (IsHiddenOrSystem(nodes_[node].attributes)) found.inHiddenFolder = true;
            }
            const std::optional<size_t> child = Child(node, found.place, name);
            if (!child) return std::nullopt;
            node = *child;
            found.place.push_back(nodes_[node].longName);
        }
        if (node == 0) return std::nullopt;
        found.attributes = nodes_[node].attributes;
        return found;
    }

private:
    struct Node {
        std::string longName;
        uint32_t attributes = 0;
        std::unordered_map<std::string, std::optional<size_t>> children;  // by folded name as asked; nullopt: none
    };

    // The entry `name` of the folder at `node`, whose long names are `folder`.
    std::optional<size_t> Child(size_t node, const DrivePath& folder, const std::string& name) {
        std::string folded = FoldName(name);
        if (const auto known = nodes_[node].children.find(folded); known != nodes_[node].children.end()) {
            return known->second;
        }
        std::optional<Node> entry = folder.empty() ? RootEntryNamed(name) : Look(folder, name);
        std::optional<size_t> child;
        if (entry) {
            child = nodes_.size();
            nodes_.push_back(std::move(*entry));
        }
        nodes_[node].children.emplace(std::move(folded), child);
        return child;
    }

    std::optional<Node> RootEntryNamed(const std::string& name) {
        if (const auto entry = root_.find(FoldName(name)); entry != root_.end()) {
            return Node{entry->second.name, entry->second.attributes, {}};
        }
        // The snapshot holds long names only: a short one is asked about.
        if (name.find('~') == std::string::npos) return std::nullopt;
        std::optional<Node> looked = Look({}, name);
        if (looked) {
            if (const auto entry = root_.find(FoldName(looked->longName)); entry != root_.end()) {
                return Node{entry->second.name, entry->second.attributes, {}};
            }
        }
        return looked;
    }

    std::optional<Node> Look(DrivePath folder, const std::string& name) {
        folder.push_back(name);
        const std::optional<DriveItem> item = files_.Look(DrivePathText(letter_, folder));
        if (!item) return std::nullopt;
        const DrivePath longPlace = NamesOf(item->longPath);
        return Node{longPlace.size() == folder.size() ? longPlace.back() : name, item->attributes, {}};
    }

    char letter_;
    const std::unordered_map<std::string, RootEntry>& root_;
    DriveFiles& files_;
    std::vector<Node> nodes_;  // [0]: the root
};

// A path too deep to follow as the Device log names it: its first folders, then its name.
std::string TooDeepPathText(char letter, const DrivePath& place) {
    DrivePath shown(place.begin(), place.begin() + 3);
    shown.push_back("…");
    shown.push_back(place.back());
    return DrivePathText(letter, shown);
}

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
    std::unordered_set<std::string> tooDeep;  // the shortened paths named too deep, each reported once
    std::unordered_set<std::string> autorunNames;  // folded paths an autorun.inf names
    for (const Shortcut& shortcut : shortcuts_) {
        // The user's own autorun.inf that the virus hid and masked names the user's files.
        if (shortcut.autorun && masked.contains(FoldName(LastName(shortcut.path)))) continue;
        const bool isMask = !shortcut.autorun && masks.contains(FoldName(LastName(shortcut.path)));
        for (const NamedFile& named : FilesNamedBy(shortcut.link, letter_)) {
            if (named.place.size() > kMaxFoldersBelowRoot + 1) {
                std::string text = TooDeepPathText(letter_, named.place);
                if (tooDeep.insert(FoldName(text)).second) payload.push_back({std::move(text), shortcut.path, false, true});
                continue;
            }
            const std::optional<DriveView::Found> found = drive.Find(named.place);
            if (!found || (found->attributes & kAttributeFolder) != 0) continue;
            if (!named.anyType && !RunsCode(found->place.back())) continue;
            if (shortcut.autorun) autorunNames.insert(FoldName(DrivePathText(letter_, found->place)));
            const bool hiddenItself = IsHiddenOrSystem(found->attributes);
            // A masked entry is the user's, and so is what lies in it unless hidden itself.
            if (masked.contains(FoldName(found->place.front())) && (found->place.size() == 1 || !hiddenItself)) {
                continue;
            }
            const bool virus = isMask || hiddenItself || (named.throughRunner && found->inHiddenFolder);
            if (!virus) continue;
            const std::string path = DrivePathText(letter_, found->place);
            if (taken.insert(FoldName(path)).second) payload.push_back({path, shortcut.path});
        }
    }
    for (PayloadFile& file : payload) file.namedByAutorun = autorunNames.contains(FoldName(file.path));
    return payload;
}

}  // namespace zorvel::drivewatch
