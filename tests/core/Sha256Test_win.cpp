// SHA-256 through the system's hashing, against digests worked out elsewhere: of bytes in memory,
// and of files read a piece at a time (a piece is 1 MiB), across the pieces' edges.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/Utf16.h"
#include "core/Sha256_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::quarantine {
namespace {

using testing::MakeScratchFolder;
using testing::WriteFileBytes;

// Every byte value, in no simple repeating order, so that a piece hashed twice or skipped shows.
std::string Varied(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

struct DigestCase {
    const char* what;
    std::string bytes;
    const char* sha256;
};

const std::vector<DigestCase>& Cases() {
    static const std::vector<DigestCase> cases = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"exactly one piece", Varied(1 << 20, 7), "099238e04531281df869ec0c10d2162ab76e5cddb50e6070a6b9afd9f391933b"},
        {"three pieces and five bytes", Varied(3 * (1 << 20) + 5, 7),
         "da35c6dc5f443d334fe391d1cee435c5fb436bc563d6e7ebf913e5132d5f5f8b"},
    };
    return cases;
}

TEST(Sha256, OfBytesInMemory) {
    for (const DigestCase& c : Cases()) EXPECT_EQ(Sha256OfBytes(c.bytes), c.sha256) << c.what;
}

TEST(Sha256, OfFilesAPieceAtATime) {
    const std::string folder = Narrow(MakeScratchFolder(L"sha256"));
    int n = 0;
    for (const DigestCase& c : Cases()) {
        const std::string path = folder + "\\файл " + std::to_string(++n) + ".bin";
        WriteFileBytes(Widen(path), c.bytes);
        const std::optional<FileDigest> digest = Sha256OfFile(path);
        ASSERT_TRUE(digest) << c.what;
        EXPECT_EQ(digest->sha256, c.sha256) << c.what;
        EXPECT_EQ(digest->size, c.bytes.size()) << c.what;
    }
}

TEST(Sha256, OfAFileBeyondMaxPath) {
    std::string path = Narrow(MakeScratchFolder(L"sha256-long"));
    while (path.size() < 300) {
        path += "\\" + std::string(60, 'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + Widen(path)).c_str(), nullptr));
    }
    path += "\\abc.txt";
    WriteFileBytes(L"\\\\?\\" + Widen(path), "abc");
    const std::optional<FileDigest> digest = Sha256OfFile(path);
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, NothingForWhatIsNoFile) {
    const std::string folder = Narrow(MakeScratchFolder(L"sha256-none"));
    EXPECT_FALSE(Sha256OfFile(folder + "\\missing.bin"));
    EXPECT_FALSE(Sha256OfFile(folder));
}

}  // namespace
}  // namespace zorvel::quarantine
