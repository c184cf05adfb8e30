#pragma once

#include <map>
#include <optional>
#include <string>

#include "drive/DrivePath.h"
#include "pcsource/PcFiles.h"

namespace zorvel::testing {

// The PC's files and the quarantine's copies in memory, by path without regard to case.
class FakePcFiles final : public pcsource::PcFiles {
public:
    void Put(const std::string& path, const std::string& bytes) { files_[drive::FoldName(path)] = bytes; }
    void Remove(const std::string& path) { files_.erase(drive::FoldName(path)); }
    bool Has(const std::string& path) const { return files_.contains(drive::FoldName(path)); }

    std::optional<uint64_t> FileSize(const std::string& path) override {
        const auto found = files_.find(drive::FoldName(path));
        if (found == files_.end()) return std::nullopt;
        return found->second.size();
    }
    bool SameBytes(const std::string& path, const std::string& copy) override {
        ++byteComparisons;
        const auto a = files_.find(drive::FoldName(path));
        const auto b = files_.find(drive::FoldName(copy));
        return a != files_.end() && b != files_.end() && a->second == b->second;
    }

    // Where a path really leads (a short name, a link); any other path leads to itself.
    void Lead(const std::string& path, const std::string& finalPath) { finalPaths_[drive::FoldName(path)] = finalPath; }
    void Sign(const std::string& path, const std::string& publisher) { signed_[drive::FoldName(path)] = publisher; }

    std::optional<std::string> FinalPath(const std::string& path) override {
        if (!Has(path)) return std::nullopt;
        const auto found = finalPaths_.find(drive::FoldName(path));
        return found == finalPaths_.end() ? path : found->second;
    }
    std::string FinalPathOf(SystemFolder folder) override {
        switch (folder) {
            case SystemFolder::Windows:
                return "C:\\Windows";
            case SystemFolder::ProgramFiles:
                return "C:\\Program Files";
            case SystemFolder::ProgramFilesX86:
                return "C:\\Program Files (x86)\\";
        }
        return {};
    }
    std::optional<std::string> TrustedPublisher(const std::string& path) override {
        ++signatureChecks;
        const auto found = signed_.find(drive::FoldName(path));
        if (found == signed_.end()) return std::nullopt;
        return found->second;
    }

    // Who could have written a path, as Windows would say; by default another owns it and the user
    // may do nothing to it, as with Windows' own files. nullopt: Windows will not say.
    void Write(const std::string& path, std::optional<WriteFacts> facts) { writeFacts_[drive::FoldName(path)] = facts; }
    std::optional<WriteFacts> WriteFactsOf(const std::string& path) override {
        const auto found = writeFacts_.find(drive::FoldName(path));
        return found == writeFacts_.end() ? std::optional<WriteFacts>(WriteFacts{}) : found->second;
    }

    int byteComparisons = 0;
    int signatureChecks = 0;

private:
    std::map<std::string, std::string> files_;
    std::map<std::string, std::string> finalPaths_;
    std::map<std::string, std::string> signed_;
    std::map<std::string, std::optional<WriteFacts>> writeFacts_;
};

}  // namespace zorvel::testing
