#pragma once

#include <cstdint>
#include <string>

#include "drive/DriveFile_win.h"
#include "drive/RootFolder.h"
#include "drive/UntouchedEntries.h"

namespace zorvel::drive {

// The root folder through the wide Win32 calls on "\\?\E:\name" paths, so that every name the
// search returns (a name ending in a blank or a dot, "CON", any script) reaches that very entry.
// Only paths of the form "<letter>:\<name>" are acted on, so nothing outside a drive's root
// folder is ever touched. An entry is read or deleted only through a handle checked to be on the
// drive itself (see DriveFile_win.h); one that is not is left as it is and told to `untouched`.
// A delete or reset that fails because the drive has gone ends the search.
class Win32RootFolder final : public RootFolder {
public:
    explicit Win32RootFolder(UntouchedEntries* untouched = nullptr) : untouched_(untouched) {}
    ~Win32RootFolder() override;
    Win32RootFolder(const Win32RootFolder&) = delete;
    Win32RootFolder& operator=(const Win32RootFolder&) = delete;

    void StartSearch(const std::string& pattern) override;
    bool NextEntry(RootEntry& entry) override;
    void EndSearch() override;
    void StartSearchOver(std::vector<RootEntry> entries) override;
    bool DeleteEntry(const std::string& path) override;
    void ResetAttributes(const std::string& path, uint32_t found) override;
    void EntryLeft(const std::string& path) override;
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override;

private:
    void EndSearchIfDriveGone(const std::wstring& entryPath);
    // Opens the entry checked; one found elsewhere is told and given back closed.
    DriveFile OpenChecked(const std::string& path, const std::wstring& widePath, DWORD access, DWORD flags,
                          EntryPlace wanted = EntryPlace::OnDrive);

    UntouchedEntries* untouched_;
    DriveRoots roots_;
    void* search_ = nullptr;  // the open search's HANDLE, null when none is open
    bool firstPending_ = false;
    std::wstring firstName_;
    uint32_t firstAttributes_ = 0;
    uint64_t firstSize_ = 0;
    bool searchingOver_ = false;  // the search gives `over_` rather than the file system's entries
    std::vector<RootEntry> over_;
    size_t overNext_ = 0;
};

}  // namespace zorvel::drive
