// The hashes a run keeps beside its payloads: read as hostile input, a damaged line says nothing
// and its payload is hashed again.
#include "quarantine/RunHashes.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvel::quarantine {
namespace {

const std::string kSha(64, 'a');

TEST(RunHashes, ALineWrittenIsReadBack) {
    const std::string text = std::string(kRunHashesHeader) + RunHashLine("payload-1.bin", {5, kSha}) +
                             RunHashLine("payload-12.bin", {18446744073709551615ull, std::string(64, '0')});
    const auto hashes = ReadRunHashes(text);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes.at("payload-1.bin").size, 5u);
    EXPECT_EQ(hashes.at("payload-1.bin").sha256, kSha);
    EXPECT_EQ(hashes.at("payload-12.bin").size, 18446744073709551615ull);
}

TEST(RunHashes, ADamagedLineSaysNothing) {
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"cut short at the end of the file", "payload-1.bin\t5\t" + kSha},
        {"a hash one digit short", "payload-1.bin\t5\t" + kSha.substr(1) + "\r\n"},
        {"an upper-case hash", "payload-1.bin\t5\t" + std::string(64, 'A') + "\r\n"},
        {"a size past 64 bits", "payload-1.bin\t18446744073709551616\t" + kSha + "\r\n"},
        {"a negative size", "payload-1.bin\t-5\t" + kSha + "\r\n"},
        {"no size", "payload-1.bin\t\t" + kSha + "\r\n"},
        {"another file's name", "record.txt\t5\t" + kSha + "\r\n"},
        {"a path, not a name", "..\\payload-1.bin\t5\t" + kSha + "\r\n"},
        {"a number with a leading zero", "payload-01.bin\t5\t" + kSha + "\r\n"},
        {"a field too many", "payload-1.bin\t5\t" + kSha + "\tx\r\n"},
        {"binary junk", std::string("\0\xff\t\t\r\n", 6)},
        {"more digits than a size has", "payload-1.bin\t" + std::string(100, '0') + "5\t" + kSha + "\r\n"},
    };
    for (const auto& c : cases) EXPECT_TRUE(ReadRunHashes(c.line).empty()) << c.what;
}

TEST(RunHashes, APayloadHashedAgainCountsByItsLastLine) {
    const auto hashes = ReadRunHashes(RunHashLine("payload-1.bin", {5, kSha}) + "payload-1.bin\t5\tjunk\r\n" +
                                      RunHashLine("payload-1.bin", {6, std::string(64, 'b')}));
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes.at("payload-1.bin").size, 6u);
}

}  // namespace
}  // namespace zorvel::quarantine
