#include "drive/RootLook_win.h"

#include <windows.h>

#include "drive/QuietDriveErrors_win.h"
#include "drive/RootFolder_win.h"

namespace zorvel::drive {
namespace {

constexpr size_t kMaxEntries = 200'000;

}  // namespace

std::optional<std::vector<RootEntry>> LookAtRoot(char letter, bool shortcutsOnly) {
    const std::string root = std::string(1, letter) + ":\\";
    {
        // An empty root and a missing drive both give no entry: only the root itself tells them apart.
        QuietDriveErrors quiet;
        const std::wstring wide = L"\\\\?\\" + std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
        if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    }
    Win32RootFolder folder;
    std::vector<RootEntry> entries;
    folder.StartSearch(root + (shortcutsOnly ? "*.lnk" : "*.*"));
    for (RootEntry entry; entries.size() < kMaxEntries && folder.NextEntry(entry);) entries.push_back(entry);
    folder.EndSearch();
    return entries;
}

}  // namespace zorvel::drive
