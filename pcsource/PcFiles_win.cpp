#include "pcsource/PcFiles_win.h"

#include <windows.h>

#include <cstring>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"

namespace zorvel::pcsource {
namespace {

constexpr size_t kPiece = 1 << 20;

HANDLE OpenToRead(const std::string& path) {
    return CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}


}  // namespace

std::optional<uint64_t> Win32PcFiles::FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ExtendedPath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Win32PcFiles::SameBytes(const std::string& path, const std::string& quarantinedCopy) {
    const HANDLE file = OpenToRead(path);
    const HANDLE copy = OpenToRead(quarantinedCopy);
    bool same = file != INVALID_HANDLE_VALUE && copy != INVALID_HANDLE_VALUE;
    std::string fromFile(same ? kPiece : 0, '\0');
    std::string fromCopy(same ? kPiece : 0, '\0');
    while (same) {
        size_t gotFile = 0;
        size_t gotCopy = 0;
        same = ReadPiece(file, fromFile, gotFile) && ReadPiece(copy, fromCopy, gotCopy) && gotFile == gotCopy &&
               std::memcmp(fromFile.data(), fromCopy.data(), gotFile) == 0;
        if (gotFile < kPiece) break;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
    return same;
}

}  // namespace zorvel::pcsource
