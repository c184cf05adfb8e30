#pragma once

#include <map>
#include <string>

#include "drivewatch/DrivePath.h"
#include "pcsource/PcFiles.h"

namespace zorvel::testing {

// The PC's files and the quarantine's copies in memory, by path without regard to case.
class FakePcFiles final : public pcsource::PcFiles {
public:
    void Put(const std::string& path, const std::string& bytes) { files_[drivewatch::FoldName(path)] = bytes; }
    void Remove(const std::string& path) { files_.erase(drivewatch::FoldName(path)); }
    bool Has(const std::string& path) const { return files_.contains(drivewatch::FoldName(path)); }

    std::optional<uint64_t> FileSize(const std::string& path) override {
        const auto found = files_.find(drivewatch::FoldName(path));
        if (found == files_.end()) return std::nullopt;
        return found->second.size();
    }
    bool SameBytes(const std::string& path, const std::string& copy) override {
        ++byteComparisons;
        const auto a = files_.find(drivewatch::FoldName(path));
        const auto b = files_.find(drivewatch::FoldName(copy));
        return a != files_.end() && b != files_.end() && a->second == b->second;
    }

    int byteComparisons = 0;

private:
    std::map<std::string, std::string> files_;
};

}  // namespace zorvel::testing
