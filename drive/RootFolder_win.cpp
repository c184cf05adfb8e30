#include "drive/RootFolder_win.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "core/Utf16.h"
#include "drive/QuietDriveErrors_win.h"

namespace zorvel::drive {
namespace {

// "E:\name" -> "\\?\E:\name"; empty when the path does not name one entry of a drive's root.
// The prefix turns off path normalisation, which would strip trailing blanks and dots and turn
// "CON" into the console device.
std::wstring RootEntryPath(const std::string& path) {
    const char letter = path.empty() ? '\0' : path[0];
    const bool driveRoot = path.size() > 3 && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                           path[1] == ':' && path[2] == '\\';
    if (!driveRoot) {
        return {};
    }
    const std::string_view name = std::string_view(path).substr(3);
    if (name.find_first_of("\\/") != std::string_view::npos || name == "." || name == "..") {
        return {};
    }
    // One allocation: a recovery makes one of these for every entry of the root.
    std::wstring wide;
    wide.reserve(4 + path.size());
    wide = L"\\\\?\\";
    AppendWidened(path, wide);
    return wide;
}

// "." and ".." are no entries of the folder, and without path normalisation "E:\.." would be the
// folder above the root. A true volume root has neither, but a drive letter that maps a folder
// (SUBST, a share of a folder) can have both.
bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// "\\?\E:\name" -> whether "\\?\E:\" can still be reached.
bool DriveRootPresent(const std::wstring& entryPath) {
    const std::wstring root = entryPath.substr(0, entryPath.find(L':') + 2);
    QuietDriveErrors quiet;
    return GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES;
}

uint64_t SizeOf(const WIN32_FIND_DATAW& data) {
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

Win32RootFolder::~Win32RootFolder() { EndSearch(); }

void Win32RootFolder::StartSearch(const std::string& pattern) {
    EndSearch();
    roots_.Forget();
    std::wstring widePattern = RootEntryPath(pattern);
    if (widePattern.empty()) {
        return;
    }
    // In DOS terms "*.*" is every entry; a file system handed the pattern as it stands could
    // take the dot literally and miss the names that have none.
    if (widePattern.ends_with(L"\\*.*")) {
        widePattern.resize(widePattern.size() - 2);
    }
    WIN32_FIND_DATAW data;
    QuietDriveErrors quiet;
    HANDLE handle = FindFirstFileExW(widePattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    search_ = handle;
    firstPending_ = true;
    firstName_ = data.cFileName;
    firstAttributes_ = data.dwFileAttributes;
    firstSize_ = SizeOf(data);
}

void Win32RootFolder::StartSearchOver(std::vector<RootEntry> entries) {
    EndSearch();
    over_ = std::move(entries);
    overNext_ = 0;
    searchingOver_ = true;
}

bool Win32RootFolder::NextEntry(RootEntry& entry) {
    if (searchingOver_) {
        if (overNext_ >= over_.size()) return false;
        entry = std::move(over_[overNext_++]);
        return true;
    }
    if (search_ == nullptr) {
        return false;
    }
    if (firstPending_) {
        firstPending_ = false;
        if (!IsDotEntry(firstName_.c_str())) {
            entry.name = Narrow(firstName_);
            entry.attributes = firstAttributes_;
            entry.size = firstSize_;
            return true;
        }
    }
    WIN32_FIND_DATAW data;
    while (FindNextFileW(search_, &data)) {
        if (!IsDotEntry(data.cFileName)) {
            entry.name = Narrow(data.cFileName);
            entry.attributes = data.dwFileAttributes;
            entry.size = SizeOf(data);
            return true;
        }
    }
    return false;
}

void Win32RootFolder::EndSearch() {
    if (search_ != nullptr) {
        FindClose(search_);
        search_ = nullptr;
    }
    firstPending_ = false;
    searchingOver_ = false;
    over_.clear();
}

bool Win32RootFolder::DeleteEntry(const std::string& path) {
    const std::wstring widePath = RootEntryPath(path);
    if (widePath.empty()) {
        return false;
    }
    QuietDriveErrors quiet;
    // Opened without FILE_FLAG_BACKUP_SEMANTICS: a folder named like a shortcut does not open, and
    // stays, as its deletion by path failed.
    DriveFile file = OpenChecked(path, widePath, DELETE, 0);
    if (file.Valid() && file.Delete()) return true;
    EndSearchIfDriveGone(widePath);
    return false;
}

void Win32RootFolder::ResetAttributes(const std::string& path, uint32_t found) {
    const std::wstring widePath = RootEntryPath(path);
    if (widePath.empty() || (untouched_ && untouched_->Has(path))) {
        return;
    }
    QuietDriveErrors quiet;
    if ((found & kAttributeReparsePoint) == 0) {
        // The search's own data says it is no link: the call by path reaches the entry itself.
        if (!SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL)) EndSearchIfDriveGone(widePath);
        return;
    }
    // A link by path would change what it leads to (a hidden folder of the PC made visible): only a
    // handle on the link itself may change it, and one that lands anywhere else leaves it as it is.
    DriveFile link = OpenChecked(path, widePath, FILE_WRITE_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS, EntryPlace::Link);
    if (!link.Valid() || !link.SetAttributes(FILE_ATTRIBUTE_NORMAL)) EndSearchIfDriveGone(widePath);
}

DriveFile Win32RootFolder::OpenChecked(const std::string& path, const std::wstring& widePath, DWORD access,
                                       DWORD flags, EntryPlace wanted) {
    const DriveRootFacts* root = roots_.For(widePath);
    if (!root) return {};
    DriveOpen opened = OpenOnDrive(widePath, *root, access, flags, OPEN_EXISTING, wanted);
    if (opened.refused && untouched_) {
        // A link that leads to another place of the drive is still no link reached itself.
        untouched_->Leave(*opened.refused == EntryPlace::OnDrive ? EntryPlace::Link : *opened.refused, path);
    }
    return std::move(opened.file);
}

void Win32RootFolder::EntryLeft(const std::string& path) {
    const std::wstring widePath = RootEntryPath(path);
    if (!widePath.empty()) EndSearchIfDriveGone(widePath);
}

std::optional<std::string> Win32RootFolder::ReadHead(const std::string& path, size_t maxBytes) {
    const std::wstring widePath = RootEntryPath(path);
    if (widePath.empty()) return std::nullopt;
    QuietDriveErrors quiet;
    const DriveFile checked = OpenChecked(path, widePath, GENERIC_READ, 0);
    if (!checked.Valid()) return std::nullopt;
    const HANDLE file = checked.Get();
    std::string bytes(maxBytes, '\0');
    size_t filled = 0;
    bool failed = false;
    while (filled < maxBytes) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(maxBytes - filled, 1u << 20));
        if (!ReadFile(file, bytes.data() + filled, want, &read, nullptr)) {
            failed = true;
            break;
        }
        if (read == 0) break;
        filled += read;
    }
    if (failed) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

// A drive pulled out mid-pass need not fail the open search: Wine, for one, goes on giving the
// names it has read. Those entries can no longer be restored, so the pass ends as it would on a
// failed search, and its count stays the number of entries actually handled.
void Win32RootFolder::EndSearchIfDriveGone(const std::wstring& entryPath) {
    if (!DriveRootPresent(entryPath)) {
        EndSearch();
    }
}

}  // namespace zorvel::drive
