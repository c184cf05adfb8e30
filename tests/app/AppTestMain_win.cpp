#include <gtest/gtest.h>

#include "tests/app/ProgramUnderTest_win.h"

namespace zorvel::testing {
std::string programPath;
std::string sessionLanguage;
}

// The path of the built zorvel.exe comes as the first argument (a Linux path under Wine); the
// language tests name their session's language second.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s <path of zorvel.exe>\n", argv[0]);
        return 2;
    }
    zorvel::testing::programPath = argv[1];
    if (argc > 2) zorvel::testing::sessionLanguage = argv[2];
    return RUN_ALL_TESTS();
}
