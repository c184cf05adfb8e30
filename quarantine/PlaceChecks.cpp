#include "quarantine/PlaceChecks.h"

#include <array>

#include "core/AsciiCase.h"
#include "core/Texts.h"
#include "quarantine/RecordFormat.h"

namespace zorvel::quarantine {
namespace {

constexpr size_t kMaxPathBytes = 32767;

bool IsDeviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    const std::string lower = AsciiLower(stem);
    static constexpr std::array<std::string_view, 6> kPlain = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const std::string_view device : kPlain)
        if (lower == device) return true;
    // COM1-9 and LPT1-9, and the superscript digits the system takes as well.
    if (lower.starts_with("com") || lower.starts_with("lpt")) {
        const std::string_view digit = std::string_view(lower).substr(3);
        if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') return true;
        if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return true;
    }
    return false;
}

std::optional<std::string> RefusedName(std::string_view name) {
    if (name.empty()) return Text(TextId::PathEmptyName);
    if (name == "." || name == "..") return Text(TextId::PathDots);
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) return Text(TextId::NameControlCharacter);
        if (c == ':') return Text(TextId::NameStream);
        if (c == '/') return Text(TextId::PathForwardSlash);
        if (std::string_view("\"<>|?*").find(c) != std::string_view::npos) return Text(TextId::NameBadCharacter);
    }
    if (name.back() == '.' || name.back() == ' ') return Text(TextId::NameEndsInDotOrBlank);
    if (IsDeviceName(name)) return Text(TextId::NameIsDevice, {name});
    return std::nullopt;
}

bool IsDriveLetter(char c) { return c >= 'A' && c <= 'Z'; }

// "<letter>:\" then names; `rootAllowed` takes "D:\" alone.
std::optional<std::string> RefusedFullPath(std::string_view path, char letter, bool rootAllowed) {
    if (path.size() > kMaxPathBytes) return Text(TextId::PathTooLong);
    if (path.starts_with("\\\\") || path.starts_with("//")) return Text(TextId::PathNetwork);
    const char first = AsciiLower(path.empty() ? '\0' : path[0]);
    const char upper = static_cast<char>(first >= 'a' && first <= 'z' ? first - 'a' + 'A' : 0);
    if (path.size() < 3 || !IsDriveLetter(upper) || path[1] != ':' || path[2] != '\\')
        return Text(TextId::PathNotFull);
    if (letter != '\0' && upper != letter) return Text(TextId::PathOtherDrive);
    if (path.size() == 3) {
        if (rootAllowed) return std::nullopt;
        return Text(TextId::PathIsRoot);
    }
    for (size_t start = 3; start <= path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (auto refused = RefusedName(path.substr(start, end - start))) return refused;
        start = end + 1;
    }
    return std::nullopt;
}

bool SameText(std::string_view a, std::string_view b) { return AsciiLower(a) == AsciiLower(b); }

}  // namespace

std::optional<std::string> RefusedPath(std::string_view path, char letter) {
    return RefusedFullPath(path, letter, false);
}

std::optional<std::string> RefusedFolder(std::string_view folder) { return RefusedFullPath(folder, '\0', true); }

std::optional<std::string> RefusedRegistryPlace(std::string_view hive, std::string_view key, std::string_view valueName,
                                                bool listPart) {
    if (hive != "HKCU" && hive != "HKLM") return Text(TextId::HiveRefused);
    if (listPart) {
        if (hive == "HKCU" && SameText(key, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows") &&
            (SameText(valueName, "Load") || SameText(valueName, "Run")))
            return std::nullopt;
        return Text(TextId::ListPartRefused);
    }
    for (const std::string_view allowed : {"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                           "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                                           "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
                                           "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                                           "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run",
                                           "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run"}) {
        if (SameText(key, allowed)) return std::nullopt;
    }
    return Text(TextId::KeyRefused);
}

bool IsRunName(std::string_view name) {
    if (name.find_first_of("\\/:") != std::string_view::npos || name.find("..") != std::string_view::npos) return false;
    return RunLetter(name).has_value();
}

}  // namespace zorvel::quarantine
