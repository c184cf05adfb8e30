#pragma once

#include "pcsource/PcFiles.h"

namespace zorvel::pcsource {

// The PC's files through the file system; files are compared a piece at a time.
class Win32PcFiles final : public PcFiles {
public:
    std::optional<uint64_t> FileSize(const std::string& path) override;
    bool SameBytes(const std::string& path, const std::string& quarantinedCopy) override;
};

}  // namespace zorvel::pcsource
