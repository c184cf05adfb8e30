#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quarantine/VirusBytes.h"

namespace zorvel::quarantine {

// The quarantine folder on the disk, as the virus's known bytes are read from it.
class Win32QuarantinedRuns final : public QuarantinedRuns {
public:
    // `folder`: the quarantine folder's full path (UTF-8).
    explicit Win32QuarantinedRuns(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::vector<std::string>> Runs() override;
    std::vector<VirusCopy> CopiesIn(const std::string& run) override;
    std::optional<drive::FileBytes> Read(const std::string& run, const std::string& payload) override;

private:
    std::string folder_;
};

}  // namespace zorvel::quarantine
