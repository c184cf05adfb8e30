// Where a PC file really lies and whose signature it carries, as the tie rule asks the system:
// the known folders and final paths, and WinVerifyTrust over a program signed for the test.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/Utf16.h"
#include "pcsource/PcFiles_win.h"
#include "pcsource/TieRule.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/SignedProgram_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::testing {
namespace {

using Folder = pcsource::PcFiles::SystemFolder;

std::string Environment(const wchar_t* name) {
    wchar_t value[4096] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    return length > 0 && length < 4096 ? Narrow(value) : std::string();
}

TEST(Win32PcFiles, TheSystemFoldersAndWhereAFileReallyLies) {
    pcsource::Win32PcFiles files;
    const std::string windows = files.FinalPathOf(Folder::Windows);
    EXPECT_TRUE(pcsource::LiesUnder(windows + "\\x", "C:\\windows")) << windows;
    EXPECT_TRUE(pcsource::LiesUnder(files.FinalPathOf(Folder::ProgramFiles) + "\\x", "C:\\Program Files"));
    EXPECT_TRUE(pcsource::LiesUnder(files.FinalPathOf(Folder::ProgramFilesX86) + "\\x", "C:\\Program Files (x86)"));

    const auto notepad = files.FinalPath("c:\\WINDOWS\\system32\\NOTEPAD.EXE");
    ASSERT_TRUE(notepad);
    EXPECT_TRUE(pcsource::LiesUnder(*notepad, windows)) << *notepad;

    // A link elsewhere that leads into the Windows folder.
    const std::string session = Environment(L"ZORVEL_TEST_SESSION");
    const std::string prefix = Environment(L"WINEPREFIX");
    ASSERT_FALSE(session.empty() || prefix.empty());
    RunUnixCommand("ln -sf '" + prefix + "/drive_c/windows/system32/notepad.exe' '" + session + "/linked-notepad.exe'");
    const auto linked = files.FinalPath(Narrow(WinePathOfUnixPath(session + "/linked-notepad.exe")));
    RunUnixCommand("rm -f '" + session + "/linked-notepad.exe'");
    ASSERT_TRUE(linked);
    EXPECT_TRUE(pcsource::LiesUnder(*linked, windows)) << *linked;

    EXPECT_FALSE(files.FinalPath("C:\\no such folder\\x.exe"));
}

// Who could have written a file, as Windows says it: a file this user just made is theirs to
// change; under Wine the Windows folder is the user's too, which is what keeps the folder rule there.
TEST(Win32PcFiles, WhoCouldHaveWrittenAFile) {
    using Owner = pcsource::PcFiles::WriteFacts::Owner;
    pcsource::Win32PcFiles files;
    const std::wstring folder = MakeScratchFolder(L"write-facts");
    const std::string own = Narrow(folder) + "\\own.exe";
    WriteFileBytes(Widen(own), "MZ");
    const auto facts = files.WriteFactsOf(own);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->owner, Owner::ThisUser);
    EXPECT_TRUE(facts->userMayChange);
    EXPECT_TRUE(facts->userMayReplace);
    const auto windows = files.WriteFactsOf(files.FinalPathOf(Folder::Windows));
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->owner, Owner::ThisUser) << "Wine: every file is the session user's";
    EXPECT_FALSE(files.WriteFactsOf(Narrow(folder) + "\\no such file.exe"));
}

TEST(Win32PcFiles, OnlyAValidSignatureOfATrustedRootNamesAPublisher) {
    const SignedProgram& signedCopy = SignedTestProgram(ZORVEL_SMALL_PROGRAM);
    pcsource::Win32PcFiles files;
    EXPECT_EQ(files.TrustedPublisher(signedCopy.path), signedCopy.publisher);
    EXPECT_EQ(files.TrustedPublisher(Narrow(WinePathOfUnixPath(ZORVEL_SMALL_PROGRAM))), std::nullopt) << "unsigned";

    // One byte changed after signing: the signature no longer verifies and counts as none.
    std::string bytes = ReadFileBytes(Widen(signedCopy.path));
    ASSERT_GT(bytes.size(), 1000u);
    bytes[600] ^= 1;
    const std::wstring changed = Widen(signedCopy.path) + L".changed.exe";
    WriteFileBytes(changed, bytes);
    EXPECT_EQ(files.TrustedPublisher(Narrow(changed)), std::nullopt);
    DeleteFileW(changed.c_str());
}

}  // namespace
}  // namespace zorvel::testing
