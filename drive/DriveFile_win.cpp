#include "drive/DriveFile_win.h"

#include <algorithm>
#include <utility>

#include "core/Utf16.h"
#include "drive/DrivePath.h"

namespace zorvel::drive {
namespace {

// What the file system says of an open handle, asked only when the decision needs it.
class HandleFacts final : public OpenedEntry {
public:
    explicit HandleFacts(HANDLE handle) : handle_(handle) {}

    std::optional<uint32_t> Attributes() override {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!GetFileInformationByHandleEx(handle_, FileAttributeTagInfo, &tag, sizeof tag)) return std::nullopt;
        attributes_ = tag.FileAttributes;
        return attributes_;
    }

    std::optional<uint32_t> VolumeSerial() override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle_, &info)) return std::nullopt;
        return info.dwVolumeSerialNumber;
    }

    std::optional<std::string> FinalPath() override {
        std::wstring path(MAX_PATH, L'\0');
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DWORD length = GetFinalPathNameByHandleW(handle_, path.data(), static_cast<DWORD>(path.size()),
                                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (length == 0) return std::nullopt;
            if (length < path.size()) {
                path.resize(length);
                return Narrow(path);
            }
            path.assign(length + 1, L'\0');  // the length needed, its terminator included
        }
        return std::nullopt;
    }

    // The attributes the decision saw.
    uint32_t SeenAttributes() const { return attributes_; }

private:
    HANDLE handle_;
    uint32_t attributes_ = 0;
};

// Whether a path has folders between its drive's root and its last name: anything but "\\?\E:\name".
bool FoldersOnTheWay(const std::wstring& path) {
    const bool driveRootEntry = path.size() > 7 && path.compare(0, 4, L"\\\\?\\") == 0 && path[5] == L':' &&
                                path[6] == L'\\' && path.find(L'\\', 7) == std::wstring::npos;
    return !driveRootEntry;
}

// Wine drops the blanks that end a path's last name from the final path it gives ("\\?\E:\ " comes
// back as "\\?\E:\"), where Windows keeps them: a folder named with one space would seem to be the
// root itself. Such an entry is where its path says when the final path is that path without
// those blanks, the folders before them alike.
bool FinalPathDroppedTheBlanks(HANDLE handle, const std::wstring& path) {
    if (!path.ends_with(L' ')) return false;
    const std::optional<std::string> finalPath = HandleFacts(handle).FinalPath();
    if (!finalPath) return false;
    std::string asked = Narrow(path);
    while (asked.ends_with(' ')) asked.pop_back();
    std::string given = *finalPath;
    while (asked.ends_with('\\')) asked.pop_back();
    while (given.ends_with('\\')) given.pop_back();
    return !given.empty() && FoldName(given) == FoldName(asked);
}

}  // namespace

DriveFile::DriveFile(DriveFile&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)), attributes_(other.attributes_) {}

DriveFile& DriveFile::operator=(DriveFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        attributes_ = other.attributes_;
    }
    return *this;
}

bool DriveFile::SetAttributes(DWORD attributes) {
    FILE_BASIC_INFO basic{};  // times of zero are left as they are
    basic.FileAttributes = attributes;
    if (!SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic)) return false;
    attributes_ = (attributes_ & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) |
                  (attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes);
    return true;
}

bool DriveFile::Delete() {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition, sizeof disposition);
}

void DriveFile::Close() {
    if (Valid()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

std::optional<DriveRootFacts> AskRoot(const std::wstring& root) {
    const HANDLE handle = CreateFileW(root.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<DriveRootFacts> facts = FolderFacts(handle);
    CloseHandle(handle);
    return facts;
}

std::optional<DriveRootFacts> FolderFacts(HANDLE folder) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    std::optional<std::string> finalPath = HandleFacts(folder).FinalPath();  // in the form the entries' are asked in
    if (!finalPath) return std::nullopt;
    return DriveRootFacts{info.dwVolumeSerialNumber, std::move(*finalPath)};
}

const DriveRootFacts* DriveRoots::For(const std::wstring& path) {
    // "\\?\E:\…"
    if (path.size() < 7 || path.compare(0, 4, L"\\\\?\\") != 0 || path[5] != L':' || path[6] != L'\\') return nullptr;
    const wchar_t letter = path[4] >= L'a' && path[4] <= L'z' ? path[4] - L'a' + L'A' : path[4];
    if (letter != letter_ || !facts_) {
        letter_ = letter;
        facts_ = AskRoot(path.substr(0, 7));
    }
    return facts_ ? &*facts_ : nullptr;
}

void DriveRoots::Forget() {
    letter_ = L'\0';
    facts_.reset();
}

DriveOpen OpenOnDrive(const std::wstring& path, const DriveRootFacts& root, DWORD access, DWORD flags, DWORD creation,
                      EntryPlace wanted, DWORD share) {
    DriveOpen result;
    const HANDLE handle = CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, creation,
                                      flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        result.error = GetLastError();
        return result;
    }
    uint32_t attributes = 0;
    EntryPlace place = PlaceOfHandle(handle, root, attributes, FoldersOnTheWay(path));
    if (place == EntryPlace::OutsideRoot && FinalPathDroppedTheBlanks(handle, path))
        place = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryPlace::Link : EntryPlace::OnDrive;
    if (place != wanted) {
        CloseHandle(handle);
        result.refused = place;
        return result;
    }
    result.file = DriveFile(handle, attributes);
    return result;
}

EntryPlace PlaceOfHandle(HANDLE handle, const DriveRootFacts& root, uint32_t& attributes, bool foldersOnTheWay) {
    HandleFacts facts(handle);
    const EntryPlace place = PlaceOf(facts, root, foldersOnTheWay);
    attributes = facts.SeenAttributes();
    return place;
}

std::wstring DriveEntryPath(const std::string& path) {
    const char letter = path.empty() ? '\0' : path[0];
    if (path.size() <= 3 || !IsAsciiLetter(letter) || path[1] != ':' || path[2] != '\\') return {};
    for (size_t start = 3; start <= path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view name(path.data() + start, end - start);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return {};
        start = end + 1;
    }
    return L"\\\\?\\" + Widen(path);
}

}  // namespace zorvel::drive
