#include <gtest/gtest.h>

#include "tests/release/SetupUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"

namespace zorvel::testing {
std::string setupPath;
std::string programPath;
}  // namespace zorvel::testing

// The setup program and the zorvel.exe it was made from come as arguments (Linux paths under Wine).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        fprintf(stderr, "usage: %s <setup program> <zorvel.exe it holds>\n", argv[0]);
        return 2;
    }
    zorvel::testing::setupPath = argv[1];
    zorvel::testing::programPath = argv[2];
    // The setup program starts the program itself, which would handle the session's test drives
    // as sticks left in: these tests are about installing, with no stick in.
    const zorvel::testing::TestDrivesOut noSticks;
    return RUN_ALL_TESTS();
}
