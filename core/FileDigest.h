#pragma once

#include <cstdint>
#include <string>

namespace zorvel {

// A file's size and SHA-256 (64 lower-case hex digits), both of the bytes actually read.
struct FileDigest {
    uint64_t size = 0;
    std::string sha256;
};

}  // namespace zorvel
