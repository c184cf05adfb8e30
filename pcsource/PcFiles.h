#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorvel::pcsource {

// The PC's files as the search for the virus's source reads them. Paths are UTF-8 and read
// "C:\dir\name".
class PcFiles {
public:
    virtual ~PcFiles() = default;
    // The size of the file at `path`; nullopt when there is none, it is a folder, or it cannot be read.
    virtual std::optional<uint64_t> FileSize(const std::string& path) = 0;
    // Whether the file and the quarantined copy hold the same bytes; asked only when the sizes agree.
    virtual bool SameBytes(const std::string& path, const std::string& quarantinedCopy) = 0;
};

}  // namespace zorvel::pcsource
