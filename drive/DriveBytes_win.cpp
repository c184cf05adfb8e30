#include "quarantine/DriveBytes_win.h"

#include <windows.h>

#include "core/Utf16.h"
#include "drivewatch/DriveFile_win.h"
#include "drivewatch/QuietDriveErrors_win.h"
#include "quarantine/Sha256_win.h"

namespace zorvel::quarantine {
std::optional<drivewatch::FileBytes> Win32DriveBytes::Read(const std::string& path) {
    // Only an entry of the root itself.
    if (path.find('\\', 3) != std::string::npos) return std::nullopt;
    const std::wstring wide = drivewatch::DriveEntryPath(path);
    if (wide.empty()) return std::nullopt;
    drivewatch::QuietDriveErrors quiet;
    // Asked anew for each file: the rule reads a few files of a root, and the stick may have changed.
    const std::optional<drivewatch::DriveRootFacts> root = drivewatch::AskRoot(wide.substr(0, 7));
    if (!root) return std::nullopt;
    drivewatch::DriveOpen opened = drivewatch::OpenOnDrive(wide, *root, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (opened.refused) {
        if (untouched_) untouched_->Leave(*opened.refused, path);
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!opened.file.Valid() || (opened.file.Attributes() & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !GetFileSizeEx(opened.file.Get(), &size) || static_cast<uint64_t>(size.QuadPart) > drivewatch::kMaxWormFileBytes)
        return std::nullopt;
    const std::optional<FileDigest> digest = Sha256OfOpenFile(opened.file.Get());
    if (!digest) return std::nullopt;
    return drivewatch::FileBytes{digest->size, digest->sha256};
}

}  // namespace zorvel::quarantine
