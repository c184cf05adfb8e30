#include "drive/DrivePath.h"

#include <algorithm>
#include <set>

#include "core/AsciiCase.h"

namespace zorvel::drive {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// CON, NUL, COM1… name a device in every folder, with any extension.
bool IsDeviceName(std::string_view name) {
    const std::string stem = AsciiLower(TrimTrailingPeriodsAndSpaces(name.substr(0, name.find('.'))));
    static const std::set<std::string, std::less<>> kDevices = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7", "com8",
        "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9", "conin$", "conout$",
    };
    return kDevices.contains(stem);
}

// Characters no file name holds, and "%", which would ask for an environment variable's value:
// such a name is not followed.
bool HasForbiddenCharacter(std::string_view path) {
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\"<>|?*%").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsAsciiLetter(char c) {
    return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z';
}

std::string_view TrimTrailingPeriodsAndSpaces(std::string_view name) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    return name;
}

std::string_view LastName(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string FoldName(std::string_view name) {
    std::string folded = AsciiLower(name);
    // UTF-8 of А..Я is D0 90..D0 AF, of а..п D0 B0..D0 BF and р..я D1 80..D1 8F; Ё is D0 81, ё D1 91.
    for (size_t i = 0; i + 1 < folded.size(); ++i) {
        auto lead = static_cast<unsigned char>(folded[i]);
        auto next = static_cast<unsigned char>(folded[i + 1]);
        if (lead != 0xD0) continue;
        if (next >= 0x90 && next <= 0x9F) {
            folded[i + 1] = static_cast<char>(next + 0x20);
        } else if (next >= 0xA0 && next <= 0xAF) {
            folded[i] = static_cast<char>(0xD1);
            folded[i + 1] = static_cast<char>(next - 0x20);
        } else if (next == 0x81) {
            folded[i] = static_cast<char>(0xD1);
            folded[i + 1] = static_cast<char>(0x91);
        }
        ++i;
    }
    return folded;
}

std::optional<DrivePath> ResolveOnDrive(std::string_view path, char letter, const DrivePath* base) {
    if (path.empty() || path.size() > kMaxPathBytes || HasForbiddenCharacter(path)) {
        return std::nullopt;
    }
    DrivePath names;
    std::string_view rest = path;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        return std::nullopt;  // \\server\share, \\?\…, \\.\…
    }
    if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])) {
        if (AsciiLower(path[0]) != letter) {
            return std::nullopt;
        }
        rest = path.substr(2);
        const bool fullyQualified = !rest.empty() && IsSeparator(rest[0]);
        if (!fullyQualified) {  // "E:name", relative to the current folder of that drive
            if (base == nullptr) {
                return std::nullopt;
            }
            names = *base;
        }
    } else {
        if (base == nullptr) {
            return std::nullopt;
        }
        if (!IsSeparator(path[0])) {
            names = *base;
        }
    }
    if (rest.find(':') != std::string_view::npos) {
        return std::nullopt;
    }

    size_t start = 0;
    while (start < rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            ++end;
        }
        std::string_view name = rest.substr(start, end - start);
        const bool last = end == rest.size();
        start = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (names.empty()) {
                return std::nullopt;
            }
            names.pop_back();
            continue;
        }
        if (last) {
            name = TrimTrailingPeriodsAndSpaces(name);
        } else if (name.back() == '.') {
            return std::nullopt;
        }
        if (name.empty() || IsDeviceName(name)) {
            return std::nullopt;
        }
        names.emplace_back(name);
    }
    return names;
}

std::string DrivePathText(char letter, const DrivePath& names) {
    std::string text(1, static_cast<char>(AsciiLower(letter) - 'a' + 'A'));
    text += ":";
    for (const std::string& name : names) {
        text += "\\";
        text += name;
    }
    if (names.empty()) {
        text += "\\";
    }
    return text;
}

DrivePath NamesOf(std::string_view text) {
    if (text.size() < 4 || !IsAsciiLetter(text[0]) || text[1] != ':' || text[2] != '\\') return {};
    DrivePath names;
    for (size_t start = 3; start <= text.size();) {
        const size_t end = std::min(text.find('\\', start), text.size());
        if (end == start) return {};
        names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace zorvel::drive
