#include "quarantine/QuarantinedRuns_win.h"

#include <windows.h>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "quarantine/PlaceChecks.h"
#include "quarantine/RunFolder_win.h"
#include "quarantine/RunHashes.h"
#include "core/Sha256_win.h"

namespace zorvel::quarantine {

std::optional<std::vector<std::string>> Win32QuarantinedRuns::Runs() {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((ExtendedPath(folder_) + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // No quarantine yet holds nothing; one that cannot be listed is left as it was read last.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::vector<std::string> runs;
    do {
        // A link in the quarantine leads elsewhere: what it holds was never kept by the program.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        std::string name = Narrow(found.cFileName);
        if (IsRunName(name)) runs.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return runs;
}

// The run's hashes as it keeps them; a copy it keeps none for (a run an older version made, a line
// cut short) is hashed now, and its line written, so that the next start reads it.
std::vector<VirusCopy> Win32QuarantinedRuns::CopiesIn(const std::string& run) {
    const LoadedRun loaded = LoadRun(ExtendedPath(folder_), run, {}, true);
    if (!loaded.exists) return {};
    std::vector<VirusCopy> copies = VirusCopiesOf(loaded.record, loaded.files);
    if (copies.empty()) return copies;
    const std::unordered_map<std::string, FileDigest> kept = ReadRunHashes(ReadRunHashesFile(loaded.folder));
    std::string lines;
    for (VirusCopy& copy : copies) {
        if (const auto found = kept.find(copy.payload); found != kept.end() && found->second.size == copy.size) {
            copy.sha256 = found->second.sha256;
            continue;
        }
        const std::optional<FileDigest> digest = Sha256OfFile(folder_ + "\\" + run + "\\" + copy.payload);
        if (!digest || digest->size != copy.size) continue;
        copy.sha256 = digest->sha256;
        lines += RunHashLine(copy.payload, *digest);
    }
    // A quarantine that cannot be written to is hashed again at the next start, nothing worse.
    if (!lines.empty()) AppendRunHashes(loaded.folder, lines);
    return copies;
}

std::optional<drive::FileBytes> Win32QuarantinedRuns::Read(const std::string& run, const std::string& payload) {
    const std::optional<FileDigest> digest = Sha256OfFile(folder_ + "\\" + run + "\\" + payload);
    if (!digest) return std::nullopt;
    return drive::FileBytes{digest->size, digest->sha256};
}

}  // namespace zorvel::quarantine
