#include "quarantine/AllowedFiles_win.h"

#include <windows.h>

#include <algorithm>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"
#include "core/Sha256_win.h"

namespace zorvel::quarantine {
std::optional<std::string> AllowedListFile::Read(size_t maxBytes) {
    const HANDLE file = CreateFileW(ExtendedPath(path_).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::string();
        return std::nullopt;
    }
    std::string text(maxBytes, '\0');
    size_t got = 0;
    const bool read = ReadPiece(file, text, got);
    CloseHandle(file);
    if (!read) return std::nullopt;
    text.resize(got);
    return text;
}

bool AllowedListFile::Replace(const std::string& text) {
    const std::wstring target = ExtendedPath(path_);
    const std::wstring fresh = ExtendedPath(path_ + ".new");
    const HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteWhole(file, text) && FlushFileBuffers(file);
    CloseHandle(file);
    if (written && MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(fresh.c_str());
    return false;
}

std::optional<uint64_t> Win32FileDigests::FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ExtendedPath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<FileDigest> Win32FileDigests::Digest(const std::string& path) { return Sha256OfFile(path); }

bool Win32AllowedFiles::Allow(const std::string& path, const std::string& shownAs) {
    const std::optional<FileDigest> digest = digests_.Digest(path);
    if (!digest) return false;
    const AllowedFiles::AddResult added = files_.Add({digest->sha256, digest->size, shownAs});
    return added == AllowedFiles::AddResult::Added || added == AllowedFiles::AddResult::AlreadyListed;
}

}  // namespace zorvel::quarantine
