// allowed.txt on a real disk: replaced whole or not at all, read within its limit, and the check
// the cure and the source search make against real files.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Utf16.h"
#include "quarantine/AllowedFiles_win.h"
#include "core/Sha256_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::quarantine {
namespace {

using testing::FileExists;
using testing::MakeScratchFolder;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

struct AllowedListOnDisk : ::testing::Test {
    std::string folder = Narrow(MakeScratchFolder(L"allowed"));
    std::string path = AllowedListPathBeside(folder + "\\quarantine");
    AllowedListFile file{path};
};

TEST_F(AllowedListOnDisk, NoFileIsAnEmptyList) {
    EXPECT_EQ(file.Read(100), "");
    EXPECT_EQ(path, folder + "\\allowed.txt");
}

TEST_F(AllowedListOnDisk, ReplacedWholeAndNothingLeftBeside) {
    WriteFileBytes(Widen(path + ".new"), "left by a write that was cut short");
    ASSERT_TRUE(file.Replace("first"));
    ASSERT_TRUE(file.Replace("second, longer"));
    EXPECT_EQ(ReadFileBytes(Widen(path)), "second, longer");
    EXPECT_FALSE(FileExists(Widen(path + ".new")));
    EXPECT_EQ(file.Read(6), "second") << "no more than asked for";
}

TEST_F(AllowedListOnDisk, AWriteThatFailsLeavesTheListAsItWas) {
    ASSERT_TRUE(file.Replace("the list"));
    // The new file cannot be made where a folder of that name stands.
    ASSERT_TRUE(CreateDirectoryW(Widen(path + ".new").c_str(), nullptr));
    EXPECT_FALSE(file.Replace("another list"));
    EXPECT_EQ(ReadFileBytes(Widen(path)), "the list");

    AllowedListFile nowhere(folder + "\\no such folder\\allowed.txt");
    EXPECT_FALSE(nowhere.Replace("x"));
    EXPECT_EQ(nowhere.Read(100), "") << "a missing folder holds no list";
}

TEST_F(AllowedListOnDisk, AListThatCannotBeReadIsNotWrittenOver) {
    ASSERT_TRUE(file.Replace(AllowedListText({{std::string(64, 'a'), 1, "x"}})));
    // Held open by another program that shares nothing.
    const HANDLE held = CreateFileW(Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AllowedFiles allowed(file);
    EXPECT_EQ(file.Read(100), std::nullopt);
    EXPECT_EQ(allowed.Add({std::string(64, 'b'), 2, "y"}), AllowedFiles::AddResult::Failed);
    CloseHandle(held);
    EXPECT_THAT(allowed.List(), ::testing::SizeIs(1));
}

// The bytes decide, wherever the file lies and whatever its name.
TEST_F(AllowedListOnDisk, TheUsersFileIsKnownByItsBytesAlone) {
    const std::string script = "' the user's own script\r\nWScript.Echo 1\r\n";
    std::string oneByteOff = script;
    oneByteOff[3] ^= 1;
    WriteFileBytes(Widen(folder + "\\restored.vbs"), script);
    WriteFileBytes(Widen(folder + "\\copy under another name.txt"), script);
    WriteFileBytes(Widen(folder + "\\one byte off.vbs"), oneByteOff);
    WriteFileBytes(Widen(folder + "\\longer.vbs"), script + " ");

    Win32AllowedFiles allowed(path);
    EXPECT_FALSE(allowed.IsUsersFile(folder + "\\restored.vbs")) << "nothing listed yet";
    const std::optional<FileDigest> digest = Sha256OfFile(folder + "\\restored.vbs");
    ASSERT_TRUE(digest);
    ASSERT_EQ(allowed.Files().Add({digest->sha256, digest->size, "E:\\restored.vbs"}), AllowedFiles::AddResult::Added);

    EXPECT_TRUE(allowed.IsUsersFile(folder + "\\restored.vbs"));
    EXPECT_TRUE(allowed.IsUsersFile(folder + "\\copy under another name.txt"));
    EXPECT_FALSE(allowed.IsUsersFile(folder + "\\one byte off.vbs"));
    EXPECT_FALSE(allowed.IsUsersFile(folder + "\\longer.vbs"));
    EXPECT_FALSE(allowed.IsUsersFile(folder + "\\missing.vbs"));
    EXPECT_FALSE(allowed.IsUsersFile(folder));

    ASSERT_TRUE(allowed.Files().ForgetAll());
    EXPECT_FALSE(allowed.IsUsersFile(folder + "\\restored.vbs"));
}

}  // namespace
}  // namespace zorvel::quarantine
