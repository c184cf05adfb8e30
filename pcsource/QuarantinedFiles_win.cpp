#include "pcsource/QuarantinedFiles_win.h"

#include <windows.h>

#include <functional>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "quarantine/PlaceChecks.h"
#include "quarantine/RunFolder_win.h"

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
    const std::wstring quarantine = ExtendedPath(quarantineFolder);
    ForEachFound(quarantineFolder, L"*", [&](const WIN32_FIND_DATAW& found) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return true;
        const std::string name = Narrow(found.cFileName);
        if (!quarantine::IsRunName(name)) return true;
        if (++runs > kMaxRunFolders) return false;
        const bool plainFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        const quarantine::LoadedRun run = quarantine::LoadRun(quarantine, name, {}, plainFolder);
        // Only bytes taken through a handle checked to be the file's own place: what a link on a
        // stick led to (a document of this PC, say) ties nothing to the stick.
        for (const quarantine::RecordedItem& item : run.record.items) {
            if (item.kind != quarantine::ItemKind::File || !item.takenFromItsPlace || item.deleted) continue;
            const auto payload = run.files.find(item.payload);
            if (payload == run.files.end()) continue;
            if (files.size() >= kMaxQuarantinedFiles) return false;
            files.push_back({quarantineFolder + "\\" + name + "\\" + item.payload, payload->second});
        }
        return files.size() < kMaxQuarantinedFiles;
    });
    return files;
}

}  // namespace zorvel::pcsource
