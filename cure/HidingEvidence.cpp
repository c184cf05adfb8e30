#include "cure/HidingEvidence.h"

#include <algorithm>
#include <optional>

#include "core/AsciiCase.h"
#include "core/Utf16.h"
#include "cure/BlankName.h"
#include "cure/CommandLine.h"
#include "cure/NamelessFolder.h"
#include "cure/Payload.h"
#include "drive/DrivePath.h"
#include "drive/DrivePlace.h"

namespace zorvel::cure {
namespace {

constexpr size_t kMaxWordsNamed = 64;

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

std::optional<int> IconNumber(std::string_view text) {
    const std::string number = Trimmed(text);
    if (number.empty() || number.size() > 6) return std::nullopt;
    int value = 0;
    size_t at = number[0] == '-' ? 1 : 0;
    if (at == number.size()) return std::nullopt;
    for (; at < number.size(); ++at) {
        if (number[at] < '0' || number[at] > '9') return std::nullopt;
        value = value * 10 + (number[at] - '0');
    }
    return number[0] == '-' ? -value : value;
}

bool IsDrivePicture(std::string_view file, std::optional<int> index) {
    std::string name = AsciiLower(Trimmed(drive::LastName(Trimmed(file))));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return name == "shell32.dll" && index && *index >= 7 && *index <= 12;
}

}  // namespace

ShortcutNames NamesOfShortcut(const std::string& path, const ShellLink& link) {
    ShortcutNames names{drive::FoldName(drive::LastName(path)), {}};
    const auto add = [&](std::string_view text) {
        while (text.ends_with('\\') || text.ends_with('/')) text.remove_suffix(1);
        const size_t slash = text.find_last_of("\\/");
        if (slash != std::string_view::npos) text.remove_prefix(slash + 1);
        if (!text.empty()) names.lastNames.insert(drive::FoldName(text));
    };
    for (const std::string* target : {&link.idListPath, &link.linkInfoPath, &link.relativePath}) add(*target);
    size_t words = 0;
    for (const Command& command : SplitCommandLine(link.arguments, Syntax::CommandInterpreter)) {
        for (const Word& word : command) {
            if (++words > kMaxWordsNamed) return names;
            add(word.text);
        }
    }
    return names;
}

bool GivesADrivesIcon(std::string_view bytes) {
    std::string text;
    if (bytes.starts_with("\xFF\xFE")) {
        std::u16string units;
        for (size_t at = 2; at + 1 < bytes.size(); at += 2)
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
        text = FromUtf16(units);
    } else {
        text = std::string(bytes);
    }
    std::optional<std::string> iconFile;
    std::optional<int> iconIndex;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = AsciiLower(Trimmed(line.substr(0, equals)));
        const std::string_view value = line.substr(equals + 1);
        if (key == "iconresource") {
            const size_t comma = value.rfind(',');
            if (comma != std::string_view::npos && IsDrivePicture(value.substr(0, comma), IconNumber(value.substr(comma + 1))))
                return true;
        } else if (key == "iconfile") {
            iconFile = std::string(value);
        } else if (key == "iconindex") {
            iconIndex = IconNumber(value);
        }
    }
    return iconFile && IsDrivePicture(*iconFile, iconIndex);
}

std::vector<drive::RootEntry> FindHidingFolders(char letter, const HidingClues& clues, drive::FolderMoves* drive) {
    const std::string root = std::string(1, letter) + ":\\";
    // What the shortcuts that mask no entry name, once: a stick of a thousand masks and folders
    // asks each folder once.
    std::set<std::string> openedByNoMask;
    for (const ShortcutNames& shortcut : clues.shortcuts) {
        if (!clues.masks.contains(shortcut.name)) openedByNoMask.insert(shortcut.lastNames.begin(), shortcut.lastNames.end());
    }
    std::vector<drive::RootEntry> hiding;
    for (const drive::RootEntry& folder : clues.folders) {
        if (!folder.IsFolder() || (folder.attributes & drive::kAttributeReparsePoint) != 0 ||
            !drive::IsHiddenOrSystem(folder.attributes) || IsSystemsOwnFolder(folder))
            continue;
        const std::string folded = drive::FoldName(folder.name);
        if (clues.maskedEntries.contains(folded)) continue;
        const bool opened = openedByNoMask.contains(folded);
        const std::string inside = drive::FoldName(root + folder.name + "\\");
        bool runsFromInside = false;
        for (const std::string& file : clues.judged) {
            if (drive::FoldName(file).starts_with(inside)) {
                runsFromInside = true;
                break;
            }
        }
        bool qualifies = false;
        if (IsBlankLookingName(folder.name)) {
            qualifies = opened || runsFromInside;
            if (!qualifies && clues.foundVirus && drive) {
                const std::optional<std::string> ini = drive->ReadHead(root + folder.name + "\\desktop.ini", kMaxDesktopIniBytes);
                qualifies = ini && GivesADrivesIcon(*ini);
            }
        } else {
            qualifies = opened && runsFromInside;
        }
        if (qualifies) hiding.push_back(folder);
    }
    return hiding;
}

}  // namespace zorvel::cure
