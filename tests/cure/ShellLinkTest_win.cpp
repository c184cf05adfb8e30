// Shortcuts made by the system's own shell link object, read back by the reader.
// What Wine (as installed here) writes: the ID list (My Computer, a drive item of type 0x23, file
// entries whose long-name block has version and signature zero), link info with the ANSI path
// only, and the strings in UTF-16. It writes no environment block (IShellLinkDataList::AddDataBlock
// is not implemented) and writes a relative path without its flag, which leaves the file
// malformed for any reader; those are tested on byte fixtures in ShellLinkTest.cpp instead.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "cure/ShellLink.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ShellLinkFile_win.h"

namespace zorvel::cure {
namespace {

using namespace zorvel::testing;

// ASCII letters in lower case: Wine keeps the case of the names on its drive C:, whatever the
// case of the path it was given.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Root(char drive) { return std::string(1, drive) + ":\\"; }

TEST(ShellLinkWine, AFileOnADriveIsNamedByTheIdListAndTheLinkInfo) {
    const char drive = TestDrive(0);
    EmptyDrive(drive);
    const std::string target = Root(drive) + "dir\\file.vbs";
    MakeFolder(Root(drive) + "dir");
    MakeFile(target, 0, "WScript.Echo 1");

    const std::optional<ShellLink> link = ReadShellLink(MakeShellLink({target}, Root(drive) + "dir.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->idListPath, target);
    EXPECT_EQ(link->linkInfoPath, target);
    EXPECT_EQ(link->arguments, "");
    EXPECT_EQ(link->workingDir, "");
}

TEST(ShellLinkWine, CmdWithItsArgumentsAndWorkingFolder) {
    const char drive = TestDrive(0);
    EmptyDrive(drive);
    const std::optional<ShellLink> link = ReadShellLink(
        MakeShellLink({"C:\\windows\\system32\\cmd.exe", "/c start x.vbs", Root(drive)}, Root(drive) + "x.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(Lower(link->idListPath), "c:\\windows\\system32\\cmd.exe");
    EXPECT_EQ(Lower(link->linkInfoPath), "c:\\windows\\system32\\cmd.exe");
    EXPECT_EQ(link->arguments, "/c start x.vbs");
    EXPECT_EQ(link->workingDir, Root(drive));
}

TEST(ShellLinkWine, CyrillicNamesComeThroughTheIdListAndTheStrings) {
    const char drive = TestDrive(1);
    EmptyDrive(drive);
    const std::string target = Root(drive) + "Папка\\файл.vbs";
    MakeFolder(Root(drive) + "Папка");
    MakeFile(target, 0, "WScript.Echo 1");

    const std::optional<ShellLink> link = ReadShellLink(
        MakeShellLink({target, "/c start \"\" \"Папка\\файл.vbs\"", Root(drive) + "Папка"}, Root(drive) + "Папка.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->idListPath, target);
    EXPECT_EQ(link->arguments, "/c start \"\" \"Папка\\файл.vbs\"");
    EXPECT_EQ(link->workingDir, Root(drive) + "Папка");
    // The link info holds the path in the ANSI code page only: right where that is Windows-1251.
    if (GetACP() == 1251) {
        EXPECT_EQ(link->linkInfoPath, target);
    }
}

TEST(ShellLinkWine, ARealLinkCutInsideItsExtraDataIsReadAndCutBeforeItIsRefused) {
    const char drive = TestDrive(0);
    EmptyDrive(drive);
    const std::string target = Root(drive) + "Папка\\файл.vbs";
    MakeFolder(Root(drive) + "Папка");
    MakeFile(target, 0, "x");
    const std::string bytes = MakeShellLink({target, "/c start x.vbs", Root(drive)}, Root(drive) + "x.lnk");
    // Cut inside its extra data the link still gives what comes before, as the shell runs it;
    // cut anywhere before, it is refused. The cuts of extra data blocks are read natively.
    std::optional<size_t> firstReadable;
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::optional<ShellLink> link = ReadShellLink(std::string_view(bytes).substr(0, length));
        if (link) {
            if (!firstReadable) firstReadable = length;
            EXPECT_EQ(link->idListPath, target) << length;
            EXPECT_EQ(link->arguments, "/c start x.vbs") << length;
            EXPECT_EQ(link->workingDir, Root(drive)) << length;
        } else {
            EXPECT_FALSE(firstReadable) << "refused after a shorter cut was read: " << length;
        }
    }
    // Wine's shell writes no extra data blocks: only its terminal block can be cut.
    EXPECT_EQ(firstReadable, bytes.size() - 4);
    EXPECT_EQ(ReadShellLink(bytes)->idListPath, target);
}

}  // namespace
}  // namespace zorvel::cure
