#include "quarantine/Retention_win.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "quarantine/AllowedFiles_win.h"

namespace zorvel::quarantine {
namespace {

// The quarantine holds a few runs a day; these bound one pass over a folder anyone can fill.
constexpr size_t kMaxRunsPerPass = 10000;
constexpr size_t kMaxEntriesInRun = 100000;

constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// Calls `each` for the entries of `folder` ("\\?\" form), "." and ".." left out, until it says stop.
void ForEachEntry(const std::wstring& folder, const std::function<bool(const WIN32_FIND_DATAW&)>& each) {
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (!each(found)) break;
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Whether the path is a folder of its own and not a link to one, asked of the entry itself.
bool IsPlainFolder(const std::wstring& path) {
    const HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(folder, &info);
    CloseHandle(folder);
    return known && (info.dwFileAttributes & kNotAPlainFile) == FILE_ATTRIBUTE_DIRECTORY;
}

// The run's files, then the run's folder. Everything is looked at before anything is deleted: a
// run holding anything but plain files is not the program's layout and stays whole.
bool RemoveRun(const std::wstring& run) {
    if (!IsPlainFolder(run)) return false;
    std::vector<std::wstring> files;
    bool onlyFiles = true;
    ForEachEntry(run, [&](const WIN32_FIND_DATAW& entry) {
        if ((entry.dwFileAttributes & kNotAPlainFile) != 0 || files.size() >= kMaxEntriesInRun) {
            onlyFiles = false;
            return false;
        }
        files.push_back(run + L"\\" + entry.cFileName);
        return true;
    });
    if (!onlyFiles) return false;
    for (const std::wstring& file : files) {
        const DWORD attributes = GetFileAttributesW(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(file.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        if (!DeleteFileW(file.c_str())) return false;
    }
    return RemoveDirectoryW(run.c_str());
}

}  // namespace

LocalDate LocalToday() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

PurgeDone RemoveExpiredRuns(const std::string& quarantineFolder) {
    return RemoveExpiredRuns(quarantineFolder, LocalToday(), GetTickCount64());
}

PurgeDone RemoveExpiredRuns(const std::string& quarantineFolder, const LocalDate& today, uint64_t nowTickMs) {
    const std::wstring folder = ExtendedPath(quarantineFolder);
    std::vector<std::string> runs;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
        if ((entry.dwFileAttributes & kNotAPlainFile) == FILE_ATTRIBUTE_DIRECTORY) {
            std::string name = Narrow(entry.cFileName);
            if (RunFolderDate(name)) runs.push_back(std::move(name));
        }
        return runs.size() < kMaxRunsPerPass;
    });
    // Written as allowed.txt is: whole beside it, then put in its place. Should that fail, the
    // runs new to it are seen again at the next pass, a day later: they are only kept longer. A
    // file that is there but cannot be read (held by another program) waits for the next pass.
    AllowedListFile file(quarantineFolder + "\\" + std::string(kFirstSeenFileName));
    // The file holds the last pass's clock too: whatever passes after a pass whose file could not be
    // written is measured from the pass before, so it is only counted later.
    const std::optional<std::string> text = file.Read(kMaxFirstSeenBytes);
    if (!text) return {};
    const PurgePass pass = PlanPass(runs, *text, today, nowTickMs);
    if (pass.text != *text && !(runs.empty() && text->empty())) file.Replace(pass.text);
    PurgeDone done{0, pass.clockLine};
    for (const std::string& run : pass.expired) {
        if (RemoveRun(folder + L"\\" + Widen(run))) ++done.removed;
    }
    return done;
}

}  // namespace zorvel::quarantine
