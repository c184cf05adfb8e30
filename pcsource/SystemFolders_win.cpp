#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "pcsource/PcFiles_win.h"

namespace zorvel::pcsource {
namespace {

// "\\?\C:\dir\name" as the handle's final path names it, read as "C:\dir\name"; a network path
// keeps its "\\server\share" form.
std::optional<std::string> FinalPathOfHandle(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= path.size()) {
        path.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= path.size()) return std::nullopt;
    path.resize(length);
    if (path.starts_with(L"\\\\?\\UNC\\")) path = L"\\\\" + path.substr(8);
    else if (path.starts_with(L"\\\\?\\")) path.erase(0, 4);
    return Narrow(path);
}

std::optional<std::string> FinalPathOfName(const std::wstring& path) {
    // Backup semantics open a folder too; attributes are all that is asked for.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> final = FinalPathOfHandle(handle);
    CloseHandle(handle);
    return final;
}

std::string KnownFolderFinalPath(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) folder = path;
    CoTaskMemFree(path);
    if (folder.empty()) return {};
    // A folder that cannot be opened is still compared as the system spells it.
    return FinalPathOfName(folder).value_or(Narrow(folder));
}

}  // namespace

std::optional<std::string> Win32PcFiles::FinalPath(const std::string& path) { return FinalPathOfName(ExtendedPath(path)); }

std::string Win32PcFiles::FinalPathOf(SystemFolder folder) {
    std::optional<std::string>& known = systemFolders_[static_cast<size_t>(folder)];
    if (!known) {
        switch (folder) {
            case SystemFolder::Windows:
                known = KnownFolderFinalPath(FOLDERID_Windows);
                break;
            case SystemFolder::ProgramFiles:
                known = KnownFolderFinalPath(FOLDERID_ProgramFiles);
                break;
            case SystemFolder::ProgramFilesX86:
                known = KnownFolderFinalPath(FOLDERID_ProgramFilesX86);
                break;
        }
    }
    return known.value_or(std::string());
}

}  // namespace zorvel::pcsource
