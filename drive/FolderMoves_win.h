#pragma once

#include "drive/DriveFile_win.h"
#include "drive/FolderMoves.h"
#include "drive/UntouchedEntries.h"

namespace zorvel::drive {

// The stick's folders and the hiding folder's entries through the wide Win32 calls: the folder is listed through a handle
// on itself, and each entry is opened on itself, checked to be a plain entry on the drive, and
// renamed through that handle (see DriveFile_win.h). One that is not where its path says stays
// and is told to `untouched`.
class Win32FolderMoves final : public FolderMoves {
public:
    explicit Win32FolderMoves(UntouchedEntries* untouched = nullptr) : untouched_(untouched) {}

    void Forget() override { roots_.Forget(); }
    std::optional<std::vector<RootEntry>> List(const std::string& folder) override;
    MoveResult MoveToRoot(const std::string& from, const std::string& to) override;
    MoveResult MoveBack(const std::string& from, const std::string& to) override;
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override;

    // A folder with more entries than this is left as it is.
    static constexpr size_t kMaxEntries = 100'000;

private:
    DriveOpen OpenChecked(const std::string& path, DWORD access, DWORD flags);
    // `from` renamed to the checked drive path `target`, never over an entry there.
    MoveResult Rename(const std::string& from, const std::wstring& target);

    UntouchedEntries* untouched_;
    DriveRoots roots_;
};

}  // namespace zorvel::drive
