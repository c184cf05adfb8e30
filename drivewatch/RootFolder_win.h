#pragma once

#include <cstdint>
#include <string>

#include "drivewatch/RootFolder.h"

namespace zorvel::drivewatch {

// The root folder through the wide Win32 calls on "\\?\E:\name" paths, so that every name the
// search returns (a name ending in a blank or a dot, "CON", any script) reaches that very entry.
// Only paths of the form "<letter>:\<name>" are acted on, so nothing outside a drive's root
// folder is ever touched. A delete or reset that fails because the drive has gone ends the search.
class Win32RootFolder final : public RootFolder {
public:
    Win32RootFolder() = default;
    ~Win32RootFolder() override;
    Win32RootFolder(const Win32RootFolder&) = delete;
    Win32RootFolder& operator=(const Win32RootFolder&) = delete;

    void StartSearch(const std::string& pattern) override;
    bool NextEntry(RootEntry& entry) override;
    void EndSearch() override;
    void StartSearchOver(std::vector<RootEntry> entries) override;
    bool DeleteEntry(const std::string& path) override;
    void ResetAttributes(const std::string& path) override;
    void EntryLeft(const std::string& path) override;
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override;

private:
    void EndSearchIfDriveGone(const std::wstring& entryPath);

    void* search_ = nullptr;  // the open search's HANDLE, null when none is open
    bool firstPending_ = false;
    std::wstring firstName_;
    uint32_t firstAttributes_ = 0;
    bool searchingOver_ = false;  // the search gives `over_` rather than the file system's entries
    std::vector<RootEntry> over_;
    size_t overNext_ = 0;
};

}  // namespace zorvel::drivewatch
