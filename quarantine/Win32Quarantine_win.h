#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quarantine/QuarantineService.h"
#include "quarantine/RecordReader.h"

namespace zorvel::quarantine {

// What the allowed files' store does for the quarantine: wired by whoever owns both.
struct AllowedFilesHooks {
    // Remembers a restored file as the user's: `keptFile` is its bytes in the quarantine
    // (payload-N.bin), `originalPath` where it was taken from. False when it could not be remembered.
    std::function<bool(const std::string& keptFile, const std::string& originalPath)> allow;
    std::function<std::vector<AllowedFile>()> list;
    std::function<bool()> forget;
};

// The quarantine folder beside window.ini as its window sees it: every call reads the folder anew
// and touches nothing outside its run folders, besides the places a restore writes to.
class Win32Quarantine final : public QuarantineService {
public:
    // `folder`: the quarantine folder's full path (UTF-8).
    explicit Win32Quarantine(std::string folder, AllowedFilesHooks hooks = {}, RecordLimits limits = {});

    Listing List() override;
    RunBytes CheckBytes(const std::string& run) override;
    std::vector<Destination> Check(const std::vector<ItemRef>& items) override;
    std::vector<Outcome> Restore(const std::vector<ItemRef>& items, const std::string& folder, bool allow) override;
    std::vector<Outcome> Delete(const std::vector<ItemRef>& items) override;
    std::vector<AllowedFile> AllowedFiles() override;
    bool ForgetAllowedFiles() override;

    // At most this many runs are listed, and this many items in all.
    static constexpr size_t kMaxRuns = 10'000;
    static constexpr size_t kMaxListedItems = 2'000'000;

private:
    std::wstring quarantine_;
    AllowedFilesHooks hooks_;
    RecordLimits limits_;
};

}  // namespace zorvel::quarantine
