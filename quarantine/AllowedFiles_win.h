#pragma once

#include <string>

#include "quarantine/AllowedFiles.h"

namespace zorvel::quarantine {

// allowed.txt on the disk. A change is written to "allowed.txt.new" beside it, flushed, then put in
// the list's place in one step, so that a failure at any point leaves the earlier list whole.
class AllowedListFile final : public AllowedListStore {
public:
    explicit AllowedListFile(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> Read(size_t maxBytes) override;
    bool Replace(const std::string& text) override;

private:
    std::string path_;
};

// The files the cure and the source search ask about, through the file system and BCrypt.
class Win32FileDigests final : public FileDigests {
public:
    std::optional<uint64_t> FileSize(const std::string& path) override;
    std::optional<FileDigest> Digest(const std::string& path) override;
};

// The user's files as the program asks about them, over allowed.txt at `listPath` (see
// AllowedListPathBeside).
class Win32AllowedFiles {
public:
    explicit Win32AllowedFiles(std::string listPath) : file_(std::move(listPath)), files_(file_) {}
    Win32AllowedFiles(const Win32AllowedFiles&) = delete;
    Win32AllowedFiles& operator=(const Win32AllowedFiles&) = delete;

    AllowedFiles& Files() { return files_; }
    // Whether the file at `path` (a drive's or the PC's) is byte for byte one of the list's.
    bool IsUsersFile(const std::string& path) { return quarantine::IsUsersFile(path, files_, digests_); }
    // Remembers the file at `path` as the user's, by its bytes, named `shownAs`; false when it could
    // not be read or the list not written.
    bool Allow(const std::string& path, const std::string& shownAs);

private:
    AllowedListFile file_;
    AllowedFiles files_;
    Win32FileDigests digests_;
};

}  // namespace zorvel::quarantine
