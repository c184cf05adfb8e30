#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileDigest.h"
#include "quarantine/QuarantineService.h"

namespace zorvel::quarantine {

// allowed.txt lies beside the quarantine folder (and window.ini): "…\quarantine" gives
// "…\allowed.txt".
std::string AllowedListPathBeside(const std::string& quarantineFolder);

// allowed.txt is a text file anyone can edit: what is read of it is bounded.
inline constexpr size_t kMaxAllowedListBytes = 4u << 20;
inline constexpr size_t kMaxAllowedFiles = 10000;
inline constexpr size_t kMaxAllowedListLines = 2 * kMaxAllowedFiles;  // comments and junk lines included
inline constexpr size_t kMaxAllowedLineBytes = 4096;
inline constexpr size_t kMaxAllowedNameBytes = 3900;  // a line's digest, size and name fit its limit

// The list's text: a header line saying what the file is, then one line per file,
// "<sha256> <size> <name>", in UTF-8 with CRLF.
std::string AllowedListText(const std::vector<AllowedFile>& files);
// The files the text lists, from its first kMaxAllowedListBytes bytes and kMaxAllowedListLines
// lines, at most kMaxAllowedFiles of them. A line that is not a file's (the header, a comment, a broken or overlong line, a second line
// for the same bytes) is skipped.
std::vector<AllowedFile> ParseAllowedList(std::string_view text);

// The file that keeps the list.
class AllowedListStore {
public:
    virtual ~AllowedListStore() = default;
    // At most `maxBytes` bytes from the file's start; an empty text when there is no file yet;
    // nullopt when there is one that cannot be read.
    virtual std::optional<std::string> Read(size_t maxBytes) = 0;
    // Puts `text` in the list's place whole, or leaves the list as it was and gives false.
    virtual bool Replace(const std::string& text) = 0;
};

// The files the user said are theirs. Every call reads the file anew, so that the window, the cure
// and the search for the PC's source see the same list, and a hand edit counts at once.
class AllowedFiles {
public:
    explicit AllowedFiles(AllowedListStore& store) : store_(store) {}

    // The list as the file holds it; empty when there is none or it cannot be read.
    std::vector<AllowedFile> List();

    enum class AddResult {
        Added,
        AlreadyListed,  // the same digest and size are there already: nothing is written
        ListFull,       // kMaxAllowedFiles are listed, or the file is past its byte or line limit
        Failed,         // the list could not be read or written: it is as it was
    };
    // Adds the file at the end. The name loses its control characters and is shortened to
    // kMaxAllowedNameBytes; a digest that is not 64 hex digits is refused (Failed).
    AddResult Add(AllowedFile file);
    // Empties the list (the file keeps its header); false when it could not be written.
    bool ForgetAll();
    bool Contains(const std::string& sha256, uint64_t size);

private:
    AllowedListStore& store_;
};

// The files the cure and the source search ask about.
class FileDigests {
public:
    virtual ~FileDigests() = default;
    // nullopt when there is no such file, it is a folder, or it cannot be read.
    virtual std::optional<uint64_t> FileSize(const std::string& path) = 0;
    virtual std::optional<FileDigest> Digest(const std::string& path) = 0;
};

// Whether the file at `path` is byte for byte one the user said is theirs. Hashing a file takes a
// read of every byte, so the list is read first, then the file's size, and the file is hashed only
// when a listed file has that size: with an empty list nothing of the file is looked at.
bool IsUsersFile(const std::string& path, AllowedFiles& allowed, FileDigests& files);

}  // namespace zorvel::quarantine
