#pragma once

#include <array>
#include <optional>
#include <string>

#include "pcsource/PcFiles.h"

namespace zorvel::pcsource {

// The PC's files through the file system; files are compared a piece at a time. Where a file
// really is comes from its open handle (SystemFolders_win.cpp), its signature from WinVerifyTrust
// (Signature_win.cpp), who could have written it from its owner and access list (WriteFacts_win.cpp).
class Win32PcFiles final : public PcFiles {
public:
    std::optional<uint64_t> FileSize(const std::string& path) override;
    bool SameBytes(const std::string& path, const std::string& quarantinedCopy) override;
    std::optional<std::string> FinalPath(const std::string& path) override;
    std::string FinalPathOf(SystemFolder folder) override;
    std::optional<std::string> TrustedPublisher(const std::string& path) override;
    std::optional<WriteFacts> WriteFactsOf(const std::string& path) override;

private:
    // Asked of the system once, when first needed.
    std::array<std::optional<std::string>, 3> systemFolders_;
};

}  // namespace zorvel::pcsource
