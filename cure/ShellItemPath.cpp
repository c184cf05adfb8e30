#include "cure/ShellItemPath.h"

#include <array>
#include <optional>
#include <vector>

namespace zorvel::cure {
namespace {

constexpr size_t kMaxItems = 256;

// An item: its size (2 bytes, counting itself), then its class type.
constexpr size_t kClassTypeAt = 2;

// The root item: a sort index, then the folder's class id, {20D04FE0-3AEA-1069-A2D8-08002B30309D}.
constexpr uint8_t kRootFolderType = 0x1F;
constexpr size_t kRootClsidAt = 4;
constexpr std::array<unsigned char, 16> kMyComputerClsid = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                                            0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};

// Volume items (0x20..0x2F) hold the drive's root as ASCII from offset 3, "E:\".
constexpr size_t kDriveNameAt = 3;

// File entries (0x30..0x3F): size, FAT date and time and attributes, then the short name from
// offset 14: UTF-16 when the type has bit 0x04, else ANSI, padded to an even offset. Behind it,
// the 0xBEEF0004 extension block carries the long name, at an offset that grew with the
// system's version. Wine writes the block of version 3 with the version and signature left zero;
// the offset back to the block, in its last two bytes, tells that from stray bytes.
constexpr size_t kShortNameAt = 14;
constexpr uint8_t kUnicodeShortName = 0x04;
constexpr uint32_t kFileEntryExtension = 0xBEEF0004;

size_t LongNameOffset(uint16_t extensionVersion) {
    if (extensionVersion >= 9) return 46;
    if (extensionVersion == 8) return 42;
    if (extensionVersion == 7) return 38;
    if (extensionVersion >= 3) return 20;
    return 0;  // older blocks carry no long name
}

constexpr size_t kWineLongNameAt = 20;

uint8_t ClassGroup(uint8_t type) { return type & 0x70; }

bool IsMyComputer(LinkBytes item) {
    if (item.U8(kClassTypeAt) != kRootFolderType) return false;
    const std::optional<LinkBytes> clsid = item.Part(kRootClsidAt, kMyComputerClsid.size());
    if (!clsid) return false;
    const std::string_view expected(reinterpret_cast<const char*>(kMyComputerClsid.data()), kMyComputerClsid.size());
    return clsid->View() == expected;
}

std::optional<std::string> DriveRoot(LinkBytes item) {
    const std::optional<uint8_t> type = item.U8(kClassTypeAt);
    if (!type || ClassGroup(*type) != 0x20) return std::nullopt;
    const std::optional<std::string> name = item.AnsiUntilNul(kDriveNameAt);
    if (!name || name->size() != 3) return std::nullopt;
    const char letter = (*name)[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter || (*name)[1] != ':' || (*name)[2] != '\\') return std::nullopt;
    return name;
}

// A name that stands for one entry of a folder; anything else would make the path say
// something other than what the items say. A short name the system could not convert to ANSI
// holds "?", which no real name does.
bool IsEntryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

std::optional<std::string> LongName(LinkBytes item, size_t extensionAt) {
    const std::optional<uint16_t> size = item.U16(extensionAt);
    if (!size) return std::nullopt;
    const std::optional<LinkBytes> extension = item.Part(extensionAt, *size);
    if (!extension) return std::nullopt;
    const std::optional<uint16_t> version = extension->U16(2);
    const std::optional<uint32_t> signature = extension->U32(4);
    if (!version || !signature) return std::nullopt;
    size_t nameAt = 0;
    if (*signature == kFileEntryExtension) {
        nameAt = LongNameOffset(*version);
    } else if (*signature == 0 && *version == 0 && extension->U16(extension->Size() - 2) == extensionAt) {
        nameAt = kWineLongNameAt;
    }
    if (nameAt == 0) return std::nullopt;
    return extension->Utf16UntilNul(nameAt);
}

std::optional<std::string> FileEntryName(LinkBytes item) {
    const std::optional<uint8_t> type = item.U8(kClassTypeAt);
    if (!type || ClassGroup(*type) != 0x30) return std::nullopt;
    size_t end = 0;
    const std::optional<std::string> shortName =
        (*type & kUnicodeShortName) ? item.Utf16UntilNul(kShortNameAt, &end) : item.AnsiUntilNul(kShortNameAt, &end);
    if (!shortName) return std::nullopt;
    const size_t extensionAt = end + (end & 1);
    std::optional<std::string> name = LongName(item, extensionAt);
    if (!name || name->empty()) name = shortName;
    if (!IsEntryName(*name)) return std::nullopt;
    return name;
}

}  // namespace

std::string ShellItemPath(LinkBytes list) {
    std::vector<LinkBytes> items;
    for (size_t at = 0;;) {
        const std::optional<uint16_t> size = list.U16(at);
        if (!size) return {};  // no terminal item inside the list
        if (*size == 0) break;
        if (items.size() == kMaxItems) return {};
        const std::optional<LinkBytes> item = list.Part(at, *size);
        if (!item || *size <= kClassTypeAt) return {};
        items.push_back(*item);
        at += *size;
    }
    if (items.size() < 2 || !IsMyComputer(items[0])) return {};
    std::optional<std::string> path = DriveRoot(items[1]);
    if (!path) return {};
    for (size_t i = 2; i < items.size(); ++i) {
        const std::optional<std::string> name = FileEntryName(items[i]);
        if (!name) return {};
        if (path->back() != '\\') *path += '\\';
        *path += *name;
        if (path->size() > kMaxLinkPathBytes) return {};
    }
    return *path;
}

}  // namespace zorvel::cure
