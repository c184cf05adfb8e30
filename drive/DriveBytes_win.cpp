#include "drive/DriveBytes_win.h"

#include <windows.h>

#include "core/Utf16.h"
#include "drive/DriveFile_win.h"
#include "drive/QuietDriveErrors_win.h"
#include "core/Sha256_win.h"

namespace zorvel::drive {
std::optional<FileBytes> Win32DriveBytes::Read(const std::string& path) {
    // Only an entry of the root itself.
    if (path.find('\\', 3) != std::string::npos) return std::nullopt;
    const std::wstring wide = DriveEntryPath(path);
    if (wide.empty()) return std::nullopt;
    QuietDriveErrors quiet;
    // Asked anew for each file: the rule reads a few files of a root, and the stick may have changed.
    const std::optional<DriveRootFacts> root = AskRoot(wide.substr(0, 7));
    if (!root) return std::nullopt;
    DriveOpen opened = OpenOnDrive(wide, *root, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (opened.refused) {
        if (untouched_) untouched_->Leave(*opened.refused, path);
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!opened.file.Valid() || (opened.file.Attributes() & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !GetFileSizeEx(opened.file.Get(), &size) || static_cast<uint64_t>(size.QuadPart) > kMaxHashedFileBytes)
        return std::nullopt;
    const std::optional<FileDigest> digest = Sha256OfOpenFile(opened.file.Get());
    if (!digest) return std::nullopt;
    return FileBytes{digest->size, digest->sha256};
}

}  // namespace zorvel::drive
