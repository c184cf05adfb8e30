#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorvel::drive {

// A file's bytes as they are compared: their number and SHA-256 (64 lower-case hex digits).
struct FileBytes {
    uint64_t size = 0;
    std::string sha256;
    bool operator==(const FileBytes&) const = default;
};

// A file larger than this is never read to be compared: nothing that large is kept to compare with.
inline constexpr uint64_t kMaxHashedFileBytes = 256ull << 20;

// The root's files read to be compared, each through a handle checked to be where its path says.
class DriveBytes {
public:
    virtual ~DriveBytes() = default;
    // The bytes of the root's file at `path` ("E:\name"); nullopt when it cannot be read, is larger
    // than kMaxHashedFileBytes, or is not where its path says.
    virtual std::optional<FileBytes> Read(const std::string& path) = 0;
};

}  // namespace zorvel::drive
