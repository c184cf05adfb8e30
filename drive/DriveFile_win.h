#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "drive/DrivePlace.h"

namespace zorvel::drive {

// A file or folder of a drive, open on the entry itself and checked to be where its path says:
// whatever is read, changed or deleted goes through this handle, never through the path again.
class DriveFile {
public:
    DriveFile() = default;
    DriveFile(HANDLE handle, uint32_t attributes) : handle_(handle), attributes_(attributes) {}
    ~DriveFile() { Close(); }
    DriveFile(DriveFile&& other) noexcept;
    DriveFile& operator=(DriveFile&& other) noexcept;
    DriveFile(const DriveFile&) = delete;
    DriveFile& operator=(const DriveFile&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // The attributes as the check found them.
    uint32_t Attributes() const { return attributes_; }
    // Needs FILE_WRITE_ATTRIBUTES; the times stay as they are.
    bool SetAttributes(DWORD attributes);
    // Needs DELETE: the entry goes when the handle closes. A folder that still holds anything refuses.
    bool Delete();
    void Close();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    uint32_t attributes_ = 0;
};

// The outcome of opening an entry of a drive: `file` is valid only when the entry is where it was
// meant to be; `refused` says where it was instead (it was closed again, untouched); with neither,
// the open itself failed with `error` (no such entry, no access, the drive gone).
struct DriveOpen {
    DriveFile file;
    std::optional<EntryPlace> refused;
    DWORD error = ERROR_SUCCESS;
};

// "E:\a" or "E:\a\b" as "\\?\E:\a\b"; empty for anything but a place below a drive's root named
// without "." or "..", so that no other place is reached. The prefix keeps a name that ends in a
// blank as it is.
std::wstring DriveEntryPath(const std::string& path);

// The root to check against: the drive's root "\\?\E:\" or a folder (a wide "\\?\" path), opened
// and asked once; nothing when it cannot be.
std::optional<DriveRootFacts> AskRoot(const std::wstring& root);

// The facts of an open folder, as AskRoot gives them, so that what is below it can be checked against it.
std::optional<DriveRootFacts> FolderFacts(HANDLE folder);

// The root's facts for the drive of a "\\?\E:\…" path, asked the first time and kept until Forget:
// a recovery opens thousands of entries of one root.
class DriveRoots {
public:
    const DriveRootFacts* For(const std::wstring& path);
    void Forget();

private:
    wchar_t letter_ = L'\0';
    std::optional<DriveRootFacts> facts_;
};

// Opens `path` (a wide "\\?\" path below `root`) on the entry itself, never through a link at its
// end (FILE_FLAG_OPEN_REPARSE_POINT is added to `flags`; a folder needs FILE_FLAG_BACKUP_SEMANTICS),
// and keeps the handle only when the entry is `wanted`: a plain entry on the drive, or, to change a
// link's own attributes, the link itself.
DriveOpen OpenOnDrive(const std::wstring& path, const DriveRootFacts& root, DWORD access, DWORD flags,
                      DWORD creation = OPEN_EXISTING, EntryPlace wanted = EntryPlace::OnDrive,
                      DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);

// Where an entry already open (one just made, say) is; `attributes` as the check found them.
EntryPlace PlaceOfHandle(HANDLE handle, const DriveRootFacts& root, uint32_t& attributes, bool foldersOnTheWay = true);

}  // namespace zorvel::drive
