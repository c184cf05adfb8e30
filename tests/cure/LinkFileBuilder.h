#pragma once

// Shell link files put together byte by byte for the tests: a header with its flags, an ID list
// of shell items, link info, the strings and extra data blocks, each as the format lays it out.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp1251.h"
#include "core/Utf16.h"

namespace zorvel::cure::linkfile {

enum Flag : uint32_t {
    kHasLinkTargetIdList = 0x1,
    kHasLinkInfo = 0x2,
    kHasName = 0x4,
    kHasRelativePath = 0x8,
    kHasWorkingDir = 0x10,
    kHasArguments = 0x20,
    kHasIconLocation = 0x40,
    kIsUnicode = 0x80,
    kForceNoLinkInfo = 0x100,
    kHasExpString = 0x200,
};

inline std::string Le16(uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string Le32(uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

// UTF-16LE units of a UTF-8 text, without a terminator.
inline std::string Utf16Le(std::string_view utf8) {
    std::string bytes;
    for (const char16_t unit : ToUtf16(utf8)) bytes += Le16(unit);
    return bytes;
}

inline std::string Ansi(std::string_view utf8) { return Utf8ToCp1251(utf8); }

inline const std::string kLinkClsid("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
inline const std::string kMyComputer("\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D", 16);
inline const std::string kControlPanel("\x80\x53\x1C\x87\xA0\x42\x69\x10\xA2\xEA\x08\x00\x2B\x30\x30\x9D", 16);

// An item: its size (counting the size itself) before its body.
inline std::string Item(const std::string& body) { return Le16(static_cast<uint32_t>(body.size() + 2)) + body; }

inline std::string RootItem(const std::string& clsid = kMyComputer) { return Item(std::string("\x1F\x50", 2) + clsid); }

// A volume item with the drive's root, "E:\", in a 20-byte field.
inline std::string DriveItem(const std::string& root, char type = '\x2F') {
    std::string name = root;
    name.resize(22, '\0');
    return Item(std::string(1, type) + name);
}

// A file entry: the short name as ANSI (UTF-16 for a type with bit 0x04), then, when longName is
// given, the 0xBEEF0004 block of that version with the long name where that version keeps it;
// version 0 writes the block as Wine does, without version and signature, the name at 20.
inline std::string FileItem(const std::string& shortName, const std::string& longName = "", uint16_t version = 9,
                            uint8_t type = 0x32) {
    std::string body(1, static_cast<char>(type));
    body += '\0';
    body += Le32(1234) + Le32(0x5A215A21) + Le16(0x20);
    body += (type & 0x04) ? Utf16Le(shortName) + Le16(0) : Ansi(shortName) + '\0';
    if (body.size() % 2) body += '\0';  // items start with 2 bytes of size: even in the body is even in the item
    if (!longName.empty()) {
        const size_t extensionAt = body.size() + 2;
        const size_t nameAt = version >= 9 ? 46 : version == 8 ? 42 : version == 7 ? 38 : 20;
        std::string extension = Le16(version) + Le32(version == 0 ? 0 : 0xBEEF0004);
        extension.resize(nameAt - 2, '\0');
        extension += Utf16Le(longName) + Le16(0) + Le16(static_cast<uint32_t>(extensionAt));
        body += Le16(static_cast<uint32_t>(extension.size() + 2)) + extension;
    }
    return Item(body);
}

// The LinkTargetIDList: its size, the items, the terminal item.
inline std::string IdList(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += item;
    list += Le16(0);
    return Le16(static_cast<uint32_t>(list.size())) + list;
}

// Link info with a local base path and a common path suffix: ANSI only (header 0x1C), or with
// the Unicode offsets too (header 0x24), whose strings then differ from the ANSI ones.
struct LinkInfoParts {
    std::string base;
    std::string suffix;
    bool withUnicode = false;
    std::string unicodeBase;
    std::string unicodeSuffix;
    uint32_t flags = 0x1;  // VolumeIDAndLocalBasePath
};

inline std::string LinkInfo(const LinkInfoParts& parts) {
    const uint32_t headerSize = parts.withUnicode ? 0x24 : 0x1C;
    const std::string volumeId = Le32(0x10) + Le32(3) + Le32(0x1234ABCD) + Le32(0x10) + '\0' + std::string(3, '\0');
    std::string tail = volumeId;
    const auto place = [&](const std::string& bytes) {
        const auto offset = static_cast<uint32_t>(headerSize + tail.size());
        tail += bytes;
        return offset;
    };
    const uint32_t volumeOffset = headerSize;
    const uint32_t baseOffset = place(Ansi(parts.base) + '\0');
    const uint32_t suffixOffset = place(Ansi(parts.suffix) + '\0');
    uint32_t unicodeBaseOffset = 0;
    uint32_t unicodeSuffixOffset = 0;
    if (parts.withUnicode) {
        unicodeBaseOffset = place(Utf16Le(parts.unicodeBase) + Le16(0));
        unicodeSuffixOffset = place(Utf16Le(parts.unicodeSuffix) + Le16(0));
    }
    std::string header =
        Le32(headerSize) + Le32(parts.flags) + Le32(volumeOffset) + Le32(baseOffset) + Le32(0) + Le32(suffixOffset);
    if (parts.withUnicode) header += Le32(unicodeBaseOffset) + Le32(unicodeSuffixOffset);
    return Le32(static_cast<uint32_t>(4 + header.size() + tail.size())) + header + tail;
}

// The environment-variables block: TargetAnsi (260 bytes) and TargetUnicode (520 bytes).
inline std::string EnvironmentBlock(const std::string& ansi, const std::string& unicode) {
    std::string ansiField = Ansi(ansi);
    ansiField.resize(260, '\0');
    std::string unicodeField = Utf16Le(unicode);
    unicodeField.resize(520, '\0');
    return Le32(0x314) + Le32(0xA0000001) + ansiField + unicodeField;
}

// Some other extra data block: the console code page's (0xA0000004).
inline std::string CodePageBlock() { return Le32(12) + Le32(0xA0000004) + Le32(1251); }

// A whole file. Strings are keyed by their flag and written in the format's order.
struct LinkFile {
    bool unicode = true;
    std::string idList;    // from IdList()
    std::string linkInfo;  // from LinkInfo()
    std::map<uint32_t, std::string> strings;
    std::vector<std::string> extraBlocks;
    bool terminalBlock = true;
    uint32_t extraFlags = 0;

    uint32_t Flags() const {
        uint32_t flags = extraFlags | (unicode ? uint32_t{kIsUnicode} : 0);
        if (!idList.empty()) flags |= kHasLinkTargetIdList;
        if (!linkInfo.empty()) flags |= kHasLinkInfo;
        for (const auto& [flag, text] : strings) flags |= flag;
        return flags;
    }

    std::string Bytes() const {
        std::string bytes = Le32(0x4C) + kLinkClsid;
        bytes += Le32(Flags()) + Le32(0x20);
        bytes.resize(0x4C, '\0');  // times, size, icon index, show command, hot key: none of them read
        bytes += idList + linkInfo;
        for (const auto& [flag, text] : strings) {
            const std::string chars = unicode ? Utf16Le(text) : Ansi(text);
            const size_t count = unicode ? chars.size() / 2 : chars.size();
            bytes += Le16(static_cast<uint32_t>(count)) + chars;
        }
        for (const std::string& block : extraBlocks) bytes += block;
        if (terminalBlock) bytes += Le32(0);
        return bytes;
    }
};

}  // namespace zorvel::cure::linkfile
