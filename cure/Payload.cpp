#include "cure/Payload.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_set>

#include "core/AsciiCase.h"
#include "drive/DrivePath.h"
#include "cure/LinkNames.h"

namespace zorvel::cure {
namespace {

constexpr std::string_view kShortcutExtension = ".lnk";

// The drive's files and folders as the rule sees them: the root from the snapshot, everything
// below it looked up at most once and kept by folder (its long name and attributes, under its
// folder's entry), never as a whole path: a chain costs memory for its names, not for a prefix of
// each folder. A file is looked up by its whole path, as before; the folders on its way only when
// the rule asks whether one of them is hidden, and only up to the first that is.
class DriveView {
public:
    DriveView(char letter, const std::unordered_map<std::string, drive::RootEntry>& root, DriveFiles& files)
        : letter_(letter), root_(root), files_(files), nodes_(1) {}

    struct Found {
        drive::DrivePath place;  // long names, as the drive spells them
        uint32_t attributes = 0;
        std::vector<size_t> chain;  // the entries of the place's names, its root entry first
    };

    std::optional<Found> Find(const drive::DrivePath& place) {
        if (place.empty()) return std::nullopt;
        std::vector<size_t> chain;
        size_t parent = kRoot;
        for (size_t i = 0; i < place.size(); ++i) {
            std::optional<size_t> entry = Known(parent, place[i]);
            if (!entry) {
                if (!LookUp(place, i, chain)) return std::nullopt;
                break;
            }
            const Node& node = nodes_[*entry];
            if (node.state == State::Missing) return std::nullopt;
            if (node.state == State::Exists && i + 1 < place.size() && (node.attributes & drive::kAttributeFolder) == 0) {
                return std::nullopt;
            }
            chain.push_back(*entry);
            parent = *entry;
        }
        if (!Settle(chain, chain.size() - 1)) return std::nullopt;
        Found found;
        for (const size_t entry : chain) found.place.push_back(nodes_[entry].longName);
        found.attributes = nodes_[chain.back()].attributes;
        found.chain = std::move(chain);
        return found;
    }

    // Whether a folder on the way to what was found (the root itself aside) is hidden or system.
    bool InHiddenFolder(const Found& found) {
        for (size_t i = 0; i + 1 < found.chain.size(); ++i) {
            if (Settle(found.chain, i) && drive::IsHiddenOrSystem(nodes_[found.chain[i]].attributes)) return true;
        }
        return false;
    }

private:
    enum class State { Unknown, Exists, Missing };
    struct Node {
        std::string longName;
        State state = State::Unknown;
        uint32_t attributes = 0;
    };
    static constexpr size_t kRoot = 0;

    // The entry `name` of folder `parent` as known so far; a root entry comes from the snapshot.
    std::optional<size_t> Known(size_t parent, const std::string& name) {
        if (const auto known = entries_.find(Key(parent, name)); known != entries_.end()) return known->second;
        if (parent != kRoot) return std::nullopt;
        if (const auto entry = root_.find(drive::FoldName(name)); entry != root_.end()) return RootEntryNode(entry->second);
        // The snapshot holds long names only: a short one is looked up.
        if (name.find('~') != std::string::npos) return std::nullopt;
        return Adopt(kRoot, name, name, State::Missing, 0);
    }

    size_t RootEntryNode(const drive::RootEntry& entry) {
        return Adopt(kRoot, entry.name, entry.name, State::Exists, entry.attributes);
    }

    // Looks up the whole of `place`, whose names before `from` are `chain`, and learns its names.
    bool LookUp(const drive::DrivePath& place, size_t from, std::vector<size_t>& chain) {
        drive::DrivePath path;
        for (const size_t entry : chain) path.push_back(nodes_[entry].longName);
        path.insert(path.end(), place.begin() + static_cast<std::ptrdiff_t>(from), place.end());
        const std::string text = drive::DrivePathText(letter_, path);
        if (missing_.contains(drive::FoldName(text))) return false;
        const std::optional<DriveItem> item = files_.Look(text);
        // A short name on a path that leads nowhere says nothing of the long name it may stand
        // for: learnt as a name of its own, it would hide that entry's long name from every later
        // path through it (a masked folder's file reached by its short name). Only the miss is kept.
        if (!item && std::any_of(place.begin() + static_cast<std::ptrdiff_t>(from), place.end(),
                                 [](const std::string& name) { return name.find('~') != std::string::npos; })) {
            missing_.insert(drive::FoldName(text));
            return false;
        }
        drive::DrivePath longPlace = item ? drive::NamesOf(item->longPath) : drive::DrivePath{};
        if (longPlace.size() != place.size()) longPlace = path;
        size_t parent = chain.empty() ? kRoot : chain.back();
        for (size_t i = from; i < place.size(); ++i) {
            const bool last = i + 1 == place.size();
            std::optional<size_t> entry;
            if (parent == kRoot) {
                if (const auto named = root_.find(drive::FoldName(longPlace[i])); named != root_.end()) {
                    entry = RootEntryNode(named->second);
                    entries_.try_emplace(Key(kRoot, place[i]), *entry);
                }
            }
            if (!entry) {
                const State state = !last ? State::Unknown : item ? State::Exists : State::Missing;
                entry = Adopt(parent, place[i], longPlace[i], state, last && item ? item->attributes : 0);
            }
            chain.push_back(*entry);
            parent = *entry;
        }
        return item.has_value();
    }

    // The entry of folder `parent` spelt `longName`, asked about as `name`, made if new.
    size_t Adopt(size_t parent, const std::string& name, const std::string& longName, State state, uint32_t attributes) {
        const auto [entry, added] = entries_.try_emplace(Key(parent, longName), nodes_.size());
        if (added) nodes_.push_back({longName, state, attributes});
        Node& node = nodes_[entry->second];
        if (node.state == State::Unknown && state != State::Unknown) {
            node.state = state;
            node.attributes = attributes;
        }
        const size_t adopted = entry->second;
        if (name != longName) entries_.try_emplace(Key(parent, name), adopted);
        return adopted;
    }

    // Whether the entry at chain[i] exists, looked up by its path if not known yet.
    bool Settle(const std::vector<size_t>& chain, size_t i) {
        Node& node = nodes_[chain[i]];
        if (node.state == State::Unknown) {
            drive::DrivePath path;
            for (size_t j = 0; j <= i; ++j) path.push_back(nodes_[chain[j]].longName);
            const std::optional<DriveItem> item = files_.Look(drive::DrivePathText(letter_, path));
            node.state = item ? State::Exists : State::Missing;
            node.attributes = item ? item->attributes : 0;
        }
        return node.state == State::Exists;
    }

    static std::string Key(size_t parent, const std::string& name) {
        std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
        return key += drive::FoldName(name);
    }

    char letter_;
    const std::unordered_map<std::string, drive::RootEntry>& root_;
    DriveFiles& files_;
    std::vector<Node> nodes_;                         // [0]: the root
    std::unordered_map<std::string, size_t> entries_;  // by folder and folded name, long or as asked
    std::unordered_set<std::string> missing_;          // folded paths through a short name that lead nowhere
};

// A path too deep to follow as the Device log names it: its first folders, then its name.
std::string TooDeepPathText(char letter, const drive::DrivePath& place) {
    drive::DrivePath shown(place.begin(), place.begin() + 3);
    shown.push_back("…");
    shown.push_back(place.back());
    return drive::DrivePathText(letter, shown);
}

}  // namespace

bool IsShortcutName(std::string_view name) {
    return name.size() >= kShortcutExtension.size() &&
           AsciiLower(name.substr(name.size() - kShortcutExtension.size())) == kShortcutExtension;
}

bool IsShortcutFile(const drive::RootEntry& entry) { return !entry.IsFolder() && IsShortcutName(entry.name); }

std::string_view Stem(std::string_view name) {
    const size_t dot = name.rfind('.');
    return (dot == std::string_view::npos || dot == 0) ? name : name.substr(0, dot);
}

bool IsSystemsOwnFolder(const drive::RootEntry& entry) {
    if (!entry.IsFolder()) return false;
    const std::string name = AsciiLower(entry.name);
    return name == "system volume information" || name == "$recycle.bin";
}

void PayloadRule::Begin(char driveLetter) {
    letter_ = drive::IsAsciiLetter(driveLetter) ? AsciiLower(driveLetter) : '\0';
    root_.clear();
    shortcuts_.clear();
}

void PayloadRule::AddRootEntry(const drive::RootEntry& entry) {
    root_.try_emplace(drive::FoldName(entry.name), entry);
}

void PayloadRule::AddShortcut(const std::string& path, const ShellLink& link) {
    shortcuts_.push_back({path, link, false});
}

void PayloadRule::AddAutorunCommand(const std::string& path, const ShellLink& link) {
    shortcuts_.push_back({path, link, true});
}

PayloadRule::Masking PayloadRule::Masks() const {
    // The hidden entries that a shortcut of the root stands for, by full name or by the name
    // without its extension: the virus's masks. What they hide is the user's.
    std::map<std::string, std::vector<std::string>> byStem;  // folded stem -> folded names
    for (const auto& [folded, entry] : root_) {
        if (!IsShortcutFile(entry) && drive::IsHiddenOrSystem(entry.attributes)) byStem[drive::FoldName(Stem(entry.name))].push_back(folded);
    }
    Masking masking;
    std::set<std::string>& masked = masking.masked;
    std::set<std::string>& masks = masking.masks;
    for (const auto& [folded, entry] : root_) {
        if (!IsShortcutFile(entry)) continue;
        const std::string standsFor = folded.substr(0, folded.size() - kShortcutExtension.size());
        std::vector<std::string> entries;
        if (const auto named = root_.find(standsFor); named != root_.end() && !IsShortcutFile(named->second) &&
                                                        drive::IsHiddenOrSystem(named->second.attributes)) {
            entries.push_back(standsFor);
        }
        if (const auto stems = byStem.find(standsFor); stems != byStem.end()) {
            entries.insert(entries.end(), stems->second.begin(), stems->second.end());
        }
        if (entries.empty()) continue;
        masks.insert(folded);
        masked.insert(entries.begin(), entries.end());
    }

    return masking;
}

std::vector<PayloadFile> PayloadRule::Decide(DriveFiles& files) const {
    if (letter_ == '\0') return {};
    // No evidence, no move: the virus hides what it masks, and a clean drive shows everything
    // but the system's own folders.
    bool evidence = false;
    for (const auto& [folded, entry] : root_) {
        if (drive::IsHiddenOrSystem(entry.attributes) && !IsSystemsOwnFolder(entry)) evidence = true;
    }
    if (!evidence) return {};

    const Masking masking = Masks();
    const std::set<std::string>& masked = masking.masked;
    const std::set<std::string>& masks = masking.masks;

    DriveView drive(letter_, root_, files);
    std::vector<PayloadFile> payload;
    std::unordered_set<std::string> taken;
    std::unordered_set<std::string> tooDeep;  // the shortened paths named too deep, each reported once
    std::unordered_set<std::string> autorunNames;  // folded paths an autorun.inf names
    for (const Shortcut& shortcut : shortcuts_) {
        // The user's own autorun.inf that the virus hid and masked names the user's files.
        if (shortcut.autorun && masked.contains(drive::FoldName(drive::LastName(shortcut.path)))) continue;
        const bool isMask = !shortcut.autorun && masks.contains(drive::FoldName(drive::LastName(shortcut.path)));
        for (const NamedFile& named : FilesNamedBy(shortcut.link, letter_)) {
            if (named.place.size() > kMaxFoldersBelowRoot + 1) {
                std::string text = TooDeepPathText(letter_, named.place);
                if (tooDeep.insert(drive::FoldName(text)).second) payload.push_back({std::move(text), shortcut.path, false, true});
                continue;
            }
            const std::optional<DriveView::Found> found = drive.Find(named.place);
            if (!found || (found->attributes & drive::kAttributeFolder) != 0) continue;
            if (!named.anyType && !RunsCode(found->place.back())) continue;
            if (shortcut.autorun) autorunNames.insert(drive::FoldName(drive::DrivePathText(letter_, found->place)));
            const bool hiddenItself = drive::IsHiddenOrSystem(found->attributes);
            // A masked entry is the user's, and so is what lies in it unless hidden itself.
            if (masked.contains(drive::FoldName(found->place.front())) && (found->place.size() == 1 || !hiddenItself)) {
                continue;
            }
            const bool virus = isMask || hiddenItself || (named.throughRunner && drive.InHiddenFolder(*found));
            if (!virus) continue;
            const std::string path = drive::DrivePathText(letter_, found->place);
            if (taken.insert(drive::FoldName(path)).second) payload.push_back({path, shortcut.path});
        }
    }
    for (PayloadFile& file : payload) file.namedByAutorun = autorunNames.contains(drive::FoldName(file.path));
    return payload;
}

}  // namespace zorvel::cure
