#include "quarantine/DriveBytes_win.h"

#include <windows.h>

#include "core/Utf16.h"
#include "drivewatch/DriveFile_win.h"
#include "drivewatch/QuietDriveErrors_win.h"
#include "quarantine/Sha256_win.h"

namespace zorvel::quarantine {
namespace {

// "E:\name" -> "\\?\E:\name"; empty for anything but one entry of a drive's root.
std::wstring RootEntryPath(const std::string& path) {
    const char letter = path.empty() ? '\0' : path[0];
    const bool onDrive = path.size() > 3 && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                         path[1] == ':' && path[2] == '\\';
    if (!onDrive) return {};
    const std::string_view name = std::string_view(path).substr(3);
    if (name.find_first_of("\\/") != std::string_view::npos || name == "." || name == "..") return {};
    return L"\\\\?\\" + Widen(path);
}

}  // namespace

std::optional<drivewatch::FileBytes> Win32DriveBytes::Read(const std::string& path) {
    const std::wstring wide = RootEntryPath(path);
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
