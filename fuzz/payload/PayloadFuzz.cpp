// libFuzzer target: any root listing and any shortcuts of a drive through the payload rule, on a
// drive whose files answer every look-up from a hash of the path. Built and run by
// tools/fuzz-payload.
//
// The input is records split by '\x01'. "R" + one attribute byte + a name: a root entry. "L" +
// fields split by '\x02': the shortcut's name in the root, then its ID-list path, link-info path,
// environment path, relative path, working folder and arguments. "A" + one attribute byte + bytes:
// the root's autorun.inf and what it holds, read as the cure reads it when it is hidden or system.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/AsciiCase.h"
#include "cure/AutorunInf.h"
#include "drive/DrivePath.h"
#include "cure/Payload.h"

namespace {

using namespace zorvel::cure;
namespace drive = zorvel::drive;

void Require(bool holds, const char* property, const std::string& detail = "") {
    if (holds) return;
    std::fprintf(stderr, "payload rule property broken: %s [%s]\n", property, detail.c_str());
    std::abort();
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string Fold(std::string_view text) { return drive::FoldName(text); }

// Every path below the root exists or not, and is hidden, system or a folder, by its hash; each
// look-up is counted.
class HashedFiles : public DriveFiles {
public:
    std::map<std::string, int> looks;
    std::optional<DriveItem> Look(const std::string& path) override {
        ++looks[path];
        uint32_t hash = 2166136261u;
        for (const char c : Fold(path)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        if (hash % 5 == 0) return std::nullopt;
        const uint32_t attributes = (hash >> 3) & (drive::kAttributeHidden | drive::kAttributeSystem | drive::kAttributeReadOnly);
        return DriveItem{attributes | ((hash >> 7) % 6 == 0 ? drive::kAttributeFolder : 0u), path};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const char letter = static_cast<char>('C' + static_cast<unsigned char>(input[0]) % 24);
    PayloadRule rule;
    rule.Begin(letter);
    std::deque<drive::RootEntry> root;  // stays where it is as it grows
    std::set<std::string> shortcutPaths;
    std::vector<std::string> shortcutNames;
    const std::string autorunPath = std::string(1, letter) + ":\\autorun.inf";
    // A file system holds one entry of a name: the entry of that name, added once.
    const auto AddToRoot = [&](const drive::RootEntry& entry) -> const drive::RootEntry* {
        for (const drive::RootEntry& known : root)
            if (Fold(known.name) == Fold(entry.name)) return &known;
        rule.AddRootEntry(entry);
        root.push_back(entry);
        return &root.back();
    };
    for (const std::string_view record : Split(input.substr(1), '\x01')) {
        if (record.size() >= 2 && record[0] == 'R') {
            AddToRoot(drive::RootEntry{std::string(record.substr(2)), static_cast<uint8_t>(record[1])});
        } else if (!record.empty() && record[0] == 'L') {
            const std::vector<std::string_view> fields = Split(record.substr(1), '\x02');
            const auto field = [&](size_t i) { return i < fields.size() ? std::string(fields[i]) : std::string(); };
            ShellLink link{field(1), field(2), field(3), field(4), field(5), field(6)};
            const std::string path = std::string(1, letter) + ":\\" + field(0);
            // The shortcut is an entry of the root too, as the search over the root gives it.
            const drive::RootEntry* entry = AddToRoot(drive::RootEntry{field(0), static_cast<uint8_t>(fields.size())});
            if (!IsShortcutFile(*entry)) continue;
            rule.AddShortcut(path, link);
            shortcutPaths.insert(path);
            shortcutNames.push_back(Fold(field(0)));
        } else if (record.size() >= 2 && record[0] == 'A') {
            const drive::RootEntry* entry = AddToRoot(drive::RootEntry{"autorun.inf", static_cast<uint8_t>(record[1])});
            if (!IsHiddenAutorun(*entry)) continue;
            const std::vector<std::string> commands = AutorunCommands(record.substr(2));
            Require(commands.size() <= kMaxAutorunCommands, "more autorun commands than the limit");
            for (const std::string& command : commands) {
                Require(!command.empty() && command.find_first_of("\r\n") == std::string::npos,
                        "an autorun command that is empty or spans lines", command);
                rule.AddAutorunCommand(autorunPath, AutorunCommandAsLink(command));
            }
            shortcutPaths.insert(autorunPath);
        }
    }
    HashedFiles files;
    const std::vector<PayloadFile> payload = rule.Decide(files);

    // No evidence, no move.
    const bool evidence = std::any_of(root.begin(), root.end(), [](const drive::RootEntry& entry) {
        return drive::IsHiddenOrSystem(entry.attributes) && !IsSystemsOwnFolder(entry);
    });
    Require(evidence || payload.empty(), "a file moved from a drive with no hidden root entry");

    std::set<std::string> seen;
    std::set<std::string> seenTooDeep;
    for (const PayloadFile& file : payload) {
        // Never looked up: only named, once, by its first folders and its name.
        if (file.tooDeep) {
            Require(file.path.find("\\…\\") != std::string::npos, "a deep path named in full", file.path);
            Require(seenTooDeep.insert(Fold(file.path)).second, "a deep path named twice", file.path);
            continue;
        }
        // On this drive, below its root, by names that reach no further.
        Require(file.path.size() > 3 && zorvel::AsciiLower(file.path[0]) == zorvel::AsciiLower(letter) &&
                    file.path.compare(1, 2, ":\\") == 0,
                "a path off the drive", file.path);
        for (const std::string_view name : Split(std::string_view(file.path).substr(3), '\\'))
            Require(!name.empty() && name != "." && name != "..", "a name that reaches elsewhere", file.path);
        Require(seen.insert(Fold(file.path)).second, "a file given twice", file.path);
        Require(shortcutPaths.count(file.namedBy) == 1, "named by no shortcut", file.namedBy);
        Require(!file.namedByAutorun || shortcutPaths.count(autorunPath) == 1, "named by an autorun.inf never read",
                file.path);
        // A hidden root entry that a shortcut is named after is the user's, masked (a shortcut
        // masks no other shortcut).
        if (file.path.find('\\', 3) == std::string::npos) {
            const std::string name = Fold(std::string_view(file.path).substr(3));
            for (const drive::RootEntry& entry : root) {
                if (Fold(entry.name) != name || !drive::IsHiddenOrSystem(entry.attributes) || IsShortcutFile(entry)) continue;
                for (const std::string& shortcut : shortcutNames)
                    Require(shortcut != name + ".lnk" && shortcut != Fold(Stem(entry.name)) + ".lnk",
                            "a masked entry moved", file.path);
            }
        }
    }
    for (const auto& [path, count] : files.looks) Require(count == 1, "a path looked up more than once", path);
    return 0;
}
