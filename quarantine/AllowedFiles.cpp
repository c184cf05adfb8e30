#include "quarantine/AllowedFiles.h"

#include <algorithm>
#include <charconv>

namespace zorvel::quarantine {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader =
    "# Зорвель: файлы, которые вы вернули из карантина и отметили как свои. Программа больше не забирает файл "
    "с тем же содержимым. Строка: SHA-256, размер в байтах, откуда файл был взят.";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// 64 hex digits in lower case; nullopt for anything else.
std::optional<std::string> Sha256Hex(std::string_view text) {
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), IsHexDigit)) return std::nullopt;
    std::string hex(text);
    for (char& c : hex) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return hex;
}

// A name as one field of one line, short enough for the line's limit; a cut never splits a
// character's UTF-8 bytes.
std::string NameField(std::string name) {
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    }
    if (name.size() > kMaxAllowedNameBytes) {
        constexpr std::string_view kEllipsis = "…";
        size_t cut = kMaxAllowedNameBytes - kEllipsis.size();
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
        name += kEllipsis;
    }
    return name;
}

// "<sha256> <size>[ <name>]", blanks being spaces or tabs; nullopt for any other line.
std::optional<AllowedFile> ParseLine(std::string_view line) {
    if (line.size() > kMaxAllowedLineBytes || line.size() < 64) return std::nullopt;
    std::optional<std::string> sha256 = Sha256Hex(line.substr(0, 64));
    if (!sha256) return std::nullopt;
    size_t at = 64;
    const size_t sizeStart = std::find_if_not(line.begin() + at, line.end(), IsBlank) - line.begin();
    if (sizeStart == at) return std::nullopt;
    const size_t sizeEnd = std::find_if_not(line.begin() + sizeStart, line.end(),
                                            [](char c) { return c >= '0' && c <= '9'; }) - line.begin();
    if (sizeEnd == sizeStart || sizeEnd - sizeStart > 20) return std::nullopt;
    uint64_t size = 0;
    const auto [end, error] = std::from_chars(line.data() + sizeStart, line.data() + sizeEnd, size);
    if (error != std::errc() || end != line.data() + sizeEnd) return std::nullopt;
    at = sizeEnd;
    if (at < line.size() && !IsBlank(line[at])) return std::nullopt;
    while (at < line.size() && IsBlank(line[at])) ++at;
    return AllowedFile{std::move(*sha256), size, NameField(std::string(line.substr(at)))};
}

bool SameBytes(const AllowedFile& a, const AllowedFile& b) { return a.size == b.size && a.sha256 == b.sha256; }

}  // namespace

std::string AllowedListPathBeside(const std::string& quarantineFolder) {
    std::string folder = quarantineFolder;
    while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
    const size_t slash = folder.rfind('\\');
    return (slash == std::string::npos ? std::string() : folder.substr(0, slash + 1)) + "allowed.txt";
}

std::string AllowedListText(const std::vector<AllowedFile>& files) {
    std::string text(kByteOrderMark);
    text += kHeader;
    text += "\r\n";
    for (const AllowedFile& file : files) {
        text += file.sha256 + ' ' + std::to_string(file.size);
        if (!file.name.empty()) text += ' ' + NameField(file.name);
        text += "\r\n";
    }
    return text;
}

std::vector<AllowedFile> ParseAllowedList(std::string_view text) {
    if (text.size() > kMaxAllowedListBytes) {
        // A line cut by the limit could read as another file's size: it goes, with the rest.
        text = text.substr(0, kMaxAllowedListBytes);
        text = text.substr(0, text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1);
    }
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<AllowedFile> files;
    for (size_t lines = 0; !text.empty() && lines < kMaxAllowedListLines && files.size() < kMaxAllowedFiles; ++lines) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::optional<AllowedFile> file = ParseLine(line);
        if (!file) continue;
        const bool listed = std::any_of(files.begin(), files.end(), [&](const AllowedFile& f) { return SameBytes(f, *file); });
        if (!listed) files.push_back(std::move(*file));
    }
    return files;
}

std::vector<AllowedFile> AllowedFiles::List() {
    const std::optional<std::string> text = store_.Read(kMaxAllowedListBytes + 1);
    return text ? ParseAllowedList(*text) : std::vector<AllowedFile>{};
}

AllowedFiles::AddResult AllowedFiles::Add(AllowedFile file) {
    std::optional<std::string> sha256 = Sha256Hex(file.sha256);
    if (!sha256) return AddResult::Failed;
    file.sha256 = std::move(*sha256);
    // Read here rather than through List(): a list that cannot be read must not be written over
    // with this one file.
    const std::optional<std::string> text = store_.Read(kMaxAllowedListBytes + 1);
    if (!text) return AddResult::Failed;
    std::vector<AllowedFile> files = ParseAllowedList(*text);
    if (std::any_of(files.begin(), files.end(), [&](const AllowedFile& f) { return SameBytes(f, file); }))
        return AddResult::AlreadyListed;
    // What lies past a limit was never read: rewriting the list would lose it.
    const bool pastALimit = text->size() > kMaxAllowedListBytes ||
                            static_cast<size_t>(std::count(text->begin(), text->end(), '\n')) >= kMaxAllowedListLines;
    if (pastALimit || files.size() >= kMaxAllowedFiles) return AddResult::ListFull;
    file.name = NameField(std::move(file.name));
    files.push_back(std::move(file));
    return store_.Replace(AllowedListText(files)) ? AddResult::Added : AddResult::Failed;
}

bool AllowedFiles::ForgetAll() { return store_.Replace(AllowedListText({})); }

bool AllowedFiles::Contains(const std::string& sha256, uint64_t size) {
    const std::optional<std::string> hex = Sha256Hex(sha256);
    if (!hex) return false;
    const AllowedFile wanted{*hex, size, {}};
    const std::vector<AllowedFile> files = List();
    return std::any_of(files.begin(), files.end(), [&](const AllowedFile& f) { return SameBytes(f, wanted); });
}

bool IsUsersFile(const std::string& path, AllowedFiles& allowed, FileDigests& files) {
    const std::vector<AllowedFile> list = allowed.List();
    if (list.empty()) return false;
    const std::optional<uint64_t> size = files.FileSize(path);
    if (!size || std::none_of(list.begin(), list.end(), [&](const AllowedFile& f) { return f.size == *size; }))
        return false;
    const std::optional<FileDigest> digest = files.Digest(path);
    if (!digest) return false;
    const AllowedFile found{digest->sha256, digest->size, {}};
    return std::any_of(list.begin(), list.end(), [&](const AllowedFile& f) { return SameBytes(f, found); });
}

}  // namespace zorvel::quarantine
