#include "drive/FolderMoves_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Utf16.h"
#include "drive/QuietDriveErrors_win.h"

namespace zorvel::drive {
namespace {

bool IsDotName(const wchar_t* name, size_t length) {
    return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

}  // namespace

DriveOpen Win32FolderMoves::OpenChecked(const std::string& path, DWORD access, DWORD flags) {
    const std::wstring wide = DriveEntryPath(path);
    if (wide.empty()) return {};
    const DriveRootFacts* root = roots_.For(wide);
    if (!root) return {};
    DriveOpen opened = OpenOnDrive(wide, *root, access, flags);
    // A link that leads to another place of the drive is still no plain entry.
    if (opened.refused && untouched_)
        untouched_->Leave(*opened.refused == EntryPlace::OnDrive ? EntryPlace::Link : *opened.refused, path);
    return opened;
}

std::optional<std::vector<RootEntry>> Win32FolderMoves::List(const std::string& folder) {
    QuietDriveErrors quiet;
    const DriveOpen opened = OpenChecked(folder, FILE_LIST_DIRECTORY, FILE_FLAG_BACKUP_SEMANTICS);
    if (!opened.file.Valid() || (opened.file.Attributes() & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
    std::vector<RootEntry> entries;
    // Read through the checked handle itself: no path reaches the file system again.
    std::vector<char> buffer(64 * 1024);  // new's alignment suits the records
    FILE_INFO_BY_HANDLE_CLASS query = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(opened.file.Get(), query, buffer.data(), static_cast<DWORD>(buffer.size()))) {
        query = FileIdBothDirectoryInfo;
        for (size_t at = 0;;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + at);
            const size_t length = info->FileNameLength / sizeof(wchar_t);
            if (!IsDotName(info->FileName, length)) {
                if (entries.size() >= kMaxEntries) return std::nullopt;
                entries.push_back(RootEntry{Narrow(std::wstring_view(info->FileName, length)), info->FileAttributes,
                                            static_cast<uint64_t>(info->EndOfFile.QuadPart)});
            }
            if (info->NextEntryOffset == 0) break;
            at += info->NextEntryOffset;
        }
    }
    if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
    return entries;
}

MoveResult Win32FolderMoves::MoveToRoot(const std::string& from, const std::string& to) {
    const std::wstring target = DriveEntryPath(to);
    if (target.empty() || to.find('\\', 3) != std::string::npos) return MoveResult::Failed;
    return Rename(from, target);
}

MoveResult Win32FolderMoves::MoveBack(const std::string& from, const std::string& to) {
    const std::wstring target = DriveEntryPath(to);
    const size_t folderEnd = to.find('\\', 3);
    if (target.empty() || folderEnd == std::string::npos || to.find('\\', folderEnd + 1) != std::string::npos ||
        from.find('\\', 3) != std::string::npos)
        return MoveResult::Failed;
    return Rename(from, target);
}

MoveResult Win32FolderMoves::Rename(const std::string& from, const std::wstring& target) {
    QuietDriveErrors quiet;
    const DriveOpen opened = OpenChecked(from, DELETE, FILE_FLAG_BACKUP_SEMANTICS);
    if (!opened.file.Valid()) return MoveResult::Failed;
    // The new name in the same root, never over an entry there.
    std::vector<char> bytes(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(bytes.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.c_str(), (target.size() + 1) * sizeof(wchar_t));
    if (SetFileInformationByHandle(opened.file.Get(), FileRenameInfo, rename, static_cast<DWORD>(bytes.size())))
        return MoveResult::Moved;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? MoveResult::NameTaken : MoveResult::Failed;
}

}  // namespace zorvel::drive

namespace zorvel::drive {

std::optional<std::string> Win32FolderMoves::ReadHead(const std::string& path, size_t maxBytes) {
    QuietDriveErrors quiet;
    const DriveOpen opened = OpenChecked(path, GENERIC_READ, 0);
    if (!opened.file.Valid() || (opened.file.Attributes() & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    // Room for what the file holds, not for the most that may be read: a walk reads a thousand
    // shortcuts of a kilobyte each. A file that grows meanwhile is read only as far as its room.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(opened.file.Get(), &size) || size.QuadPart < 0) return std::nullopt;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart) + 1, maxBytes));
    std::string bytes(room, '\0');
    size_t filled = 0;
    while (filled < room) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(room - filled, 1u << 20));
        if (!ReadFile(opened.file.Get(), bytes.data() + filled, want, &read, nullptr)) return std::nullopt;
        if (read == 0) break;
        filled += read;
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace zorvel::drive
