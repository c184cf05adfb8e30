#include "cure/ShellLink.h"

#include <cstdint>
#include <string>
#include <utility>

#include "core/Utf16.h"
#include "cure/LinkBytes.h"
#include "cure/ShellItemPath.h"

// The shell link format, read as hostile input: every size and offset is checked against the
// part of the file that holds it.
//
// Unreadable (nullopt): more than kMaxShellLinkBytes; a header that is not a shell link's; the ID
// list, the link info, a string or an extra data block whose size reaches past the end of the
// file; link info whose offsets leave it or whose strings have no terminator; a file that ends
// inside a size field before the extra data; more than kMaxExtraBlocks extra data blocks.
// Merely absent (an empty field): a part the flags do not announce; an ID list that does not
// lead to a drive path (ShellItemPath); link info without a local path, or one the ForceNoLinkInfo
// flag tells the system to ignore; a path longer than kMaxLinkPathBytes; extra data other than
// the environment block; the extra data from a block that does not fit on (cut short, too small
// for its signature, stray bytes) and the terminal block left out.

namespace zorvel::cure {
namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr size_t kClsidAt = 4;
constexpr size_t kLinkFlagsAt = 20;
// {00021401-0000-0000-C000-000000000046} as stored.
constexpr std::string_view kLinkClsid("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);

enum LinkFlag : uint32_t {
    kHasLinkTargetIdList = 0x1,
    kHasLinkInfo = 0x2,
    kHasName = 0x4,
    kHasRelativePath = 0x8,
    kHasWorkingDir = 0x10,
    kHasArguments = 0x20,
    kHasIconLocation = 0x40,
    kIsUnicode = 0x80,
    kForceNoLinkInfo = 0x100,
};

// Link info: its size, its header's size, flags, then offsets from its start.
constexpr uint32_t kLinkInfoMinHeaderSize = 0x1C;
constexpr uint32_t kLinkInfoUnicodeHeaderSize = 0x24;  // from this size on, the Unicode offsets follow
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;

constexpr size_t kMaxExtraBlocks = 64;
constexpr uint32_t kEnvironmentSignature = 0xA0000001;
constexpr uint32_t kEnvironmentBlockSize = 0x314;
constexpr size_t kEnvironmentAnsiAt = 8;
constexpr size_t kEnvironmentAnsiBytes = 260;
constexpr size_t kEnvironmentUnicodeAt = kEnvironmentAnsiAt + kEnvironmentAnsiBytes;
constexpr size_t kEnvironmentUnicodeBytes = 520;

// A string of the link info: UTF-16 at unicodeOffset when there is one, else ANSI at ansiOffset.
std::optional<std::string> LinkInfoString(LinkBytes info, uint32_t ansiOffset, uint32_t unicodeOffset) {
    if (unicodeOffset != 0) return info.Utf16UntilNul(unicodeOffset);
    return info.AnsiUntilNul(ansiOffset);
}

// The local base path joined with the common path suffix; "" without a local path.
std::optional<std::string> LinkInfoPath(LinkBytes info) {
    const std::optional<uint32_t> headerSize = info.U32(4);
    if (!headerSize || *headerSize < kLinkInfoMinHeaderSize || *headerSize > info.Size()) return std::nullopt;
    const uint32_t flags = *info.U32(8);
    const uint32_t localBasePathOffset = *info.U32(16);
    const uint32_t commonPathSuffixOffset = *info.U32(24);
    uint32_t localBasePathOffsetUnicode = 0;
    uint32_t commonPathSuffixOffsetUnicode = 0;
    if (*headerSize >= kLinkInfoUnicodeHeaderSize) {
        localBasePathOffsetUnicode = *info.U32(28);
        commonPathSuffixOffsetUnicode = *info.U32(32);
    }
    const std::optional<std::string> suffix =
        LinkInfoString(info, commonPathSuffixOffset, commonPathSuffixOffsetUnicode);
    if (!suffix) return std::nullopt;
    if (!(flags & kVolumeIdAndLocalBasePath)) return std::string();
    std::optional<std::string> path = LinkInfoString(info, localBasePathOffset, localBasePathOffsetUnicode);
    if (!path) return std::nullopt;
    if (!path->empty() && path->back() == '\\' && !suffix->empty() && suffix->front() == '\\') path->pop_back();
    // Joined as UTF-16: a base that ends with half of a surrogate pair and a suffix that starts
    // with the other half make one character.
    *path = FromUtf16(ToUtf16(*path + *suffix));
    if (path->size() > kMaxLinkPathBytes) return std::string();
    return path;
}

// The reads of one file, each moving past what it read; a read that fails leaves the file
// unreadable.
class LinkReader {
public:
    explicit LinkReader(std::string_view bytes) : file_(bytes) {}

    bool Header(uint32_t& flags) {
        if (file_.U32(0) != kHeaderSize || !file_.Holds(0, kHeaderSize)) return false;
        if (file_.View().substr(kClsidAt, kLinkClsid.size()) != kLinkClsid) return false;
        flags = *file_.U32(kLinkFlagsAt);
        at_ = kHeaderSize;
        return true;
    }

    bool IdList(std::string& path) {
        const std::optional<uint16_t> size = file_.U16(at_);
        if (!size) return false;
        const std::optional<LinkBytes> list = file_.Part(at_ + 2, *size);
        if (!list) return false;
        path = ShellItemPath(*list);
        at_ += 2 + *size;
        return true;
    }

    bool LinkInfo(std::string& path) {
        const std::optional<uint32_t> size = file_.U32(at_);
        if (!size) return false;
        const std::optional<LinkBytes> info = file_.Part(at_, *size);
        if (!info) return false;
        std::optional<std::string> read = LinkInfoPath(*info);
        if (!read) return false;
        path = std::move(*read);
        at_ += *size;
        return true;
    }

    // A count of characters, then the characters: UTF-16LE, or ANSI (Windows-1251).
    bool String(bool unicode, std::string& text) {
        const std::optional<uint16_t> count = file_.U16(at_);
        if (!count) return false;
        const size_t bytes = unicode ? size_t{*count} * 2 : size_t{*count};
        const std::optional<LinkBytes> chars = file_.Part(at_ + 2, bytes);
        if (!chars) return false;
        text = unicode ? Utf16Text(chars->View()) : AnsiText(chars->View());
        at_ += 2 + bytes;
        return true;
    }

    // The shell runs a link whose extra data ends early, without its terminal block, or with a few
    // stray bytes after its last block, and so do worms' links: what comes before is read, and a
    // block that does not fit ends the extra data.
    bool ExtraData(std::string& environmentPath) {
        for (size_t blocks = 0;; ++blocks) {
            if (at_ == file_.Size()) return true;
            const std::optional<uint32_t> size = file_.U32(at_);
            if (!size || *size < 8) return true;  // the terminal block (a size below 4), or stray bytes
            if (blocks == kMaxExtraBlocks) return false;
            const std::optional<LinkBytes> block = file_.Part(at_, *size);
            if (!block) return true;
            if (block->U32(4) == kEnvironmentSignature && *size == kEnvironmentBlockSize) {
                const std::string_view view = block->View();
                environmentPath = Utf16Text(view.substr(kEnvironmentUnicodeAt, kEnvironmentUnicodeBytes));
                if (environmentPath.empty()) {
                    environmentPath = AnsiText(view.substr(kEnvironmentAnsiAt, kEnvironmentAnsiBytes));
                }
            }
            at_ += *size;
        }
    }

private:
    LinkBytes file_;
    size_t at_ = 0;
};

}  // namespace

bool HasShellLinkHeader(std::string_view bytes) {
    uint32_t flags = 0;
    return LinkReader(bytes).Header(flags);
}

std::optional<ShellLink> ReadShellLink(std::string_view bytes) {
    if (bytes.size() > kMaxShellLinkBytes) return std::nullopt;
    LinkReader reader(bytes);
    uint32_t flags = 0;
    if (!reader.Header(flags)) return std::nullopt;
    ShellLink link;
    if ((flags & kHasLinkTargetIdList) && !reader.IdList(link.idListPath)) return std::nullopt;
    if ((flags & kHasLinkInfo) && !reader.LinkInfo(link.linkInfoPath)) return std::nullopt;
    if (flags & kForceNoLinkInfo) link.linkInfoPath.clear();

    const bool unicode = flags & kIsUnicode;
    std::string unused;
    const std::pair<uint32_t, std::string*> strings[] = {
        {kHasName, &unused},
        {kHasRelativePath, &link.relativePath},
        {kHasWorkingDir, &link.workingDir},
        {kHasArguments, &link.arguments},
        {kHasIconLocation, &unused},
    };
    for (const auto& [flag, text] : strings) {
        if ((flags & flag) && !reader.String(unicode, *text)) return std::nullopt;
    }
    if (!reader.ExtraData(link.environmentPath)) return std::nullopt;
    return link;
}

}  // namespace zorvel::cure
