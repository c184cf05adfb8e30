#include "pcsource/QuarantinedFiles_win.h"

#include <windows.h>

#include <functional>

#include "core/LongPath_win.h"
#include "core/Utf16.h"

namespace zorvel::pcsource {
namespace {

constexpr size_t kMaxRunFolders = 4096;
constexpr size_t kMaxQuarantinedFiles = 4096;

// Calls `each` for what `pattern` finds in `folder`, "." and ".." left out, until it says stop.
void ForEachFound(const std::string& folder, const wchar_t* pattern,
                  const std::function<bool(const WIN32_FIND_DATAW&)>& each) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((ExtendedPath(folder) + L"\\" + pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (std::wstring_view(found.cFileName) == L"." || std::wstring_view(found.cFileName) == L"..") continue;
        if (!each(found)) break;
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::vector<QuarantinedFile> ReadQuarantinedFiles(const std::string& quarantineFolder) {
    std::vector<QuarantinedFile> files;
    size_t runs = 0;
    ForEachFound(quarantineFolder, L"*", [&](const WIN32_FIND_DATAW& run) {
        if ((run.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return true;
        if (++runs > kMaxRunFolders) return false;
        const std::string runFolder = quarantineFolder + "\\" + Narrow(run.cFileName);
        ForEachFound(runFolder, L"payload-*.bin", [&](const WIN32_FIND_DATAW& payload) {
            if (payload.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return true;
            if (files.size() >= kMaxQuarantinedFiles) return false;
            files.push_back({runFolder + "\\" + Narrow(payload.cFileName),
                             (static_cast<uint64_t>(payload.nFileSizeHigh) << 32) | payload.nFileSizeLow});
            return true;
        });
        return files.size() < kMaxQuarantinedFiles;
    });
    return files;
}

}  // namespace zorvel::pcsource
