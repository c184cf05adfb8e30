// The volume label through the real volume query. Wine reads a drive's label from the file
// ".windows-label" in its folder when the Wine server starts, so LabelledDrive.sh puts the label in
// place and runs this program in a fresh server.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "drive/VolumeLabel_win.h"
#include "tests/support/DriveFolder_win.h"

namespace zorvel::drive {
namespace {

using namespace zorvel::testing;

std::string Root(char letter) { return std::string(1, letter) + ":\\"; }

TEST(QueryVolumeLabel, GivesTheLabelOrNothing) {
    const char* labelled = std::getenv("ZORVEL_LABELLED_DRIVE");
    const char* unlabelled = std::getenv("ZORVEL_UNLABELLED_DRIVE");
    ASSERT_TRUE(labelled != nullptr && unlabelled != nullptr) << "run through LabelledDrive.sh";

    EXPECT_EQ(QueryVolumeLabel(Root(labelled[0])), "ФЛЕШКА 16");
    EXPECT_EQ(QueryVolumeLabel(Root(unlabelled[0])), "");
    EXPECT_EQ(QueryVolumeLabel(Root(AbsentDrive())), "");
    EXPECT_EQ(QueryVolumeLabel(":\\"), "");
    EXPECT_EQ(QueryVolumeLabel("\\:\\"), "");
}

}  // namespace
}  // namespace zorvel::drive
