// The real zorvel.exe on a PC whose own programs a stick carries copies of: a running program of
// the Windows folder, an installed updater a Run value starts, a trusted publisher's signed
// program, and files whose bytes say nothing (empty ones, a log that "start" opens). Each is left
// as it is, while the stick is still cured.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/ArrivalBoxes_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/MaskedStick_win.h"
#include "tests/support/ShellLinkFile_win.h"
#include "tests/support/SignedProgram_win.h"
#include "tests/support/StartupValues_win.h"
#include "tests/support/TestProcess_win.h"

namespace zorvel::testing {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool Cured(const std::string& root) {
    return !Exists(root + "Документы.lnk") && (Attributes(root + "Документы") & FILE_ATTRIBUTE_HIDDEN) == 0;
}

size_t LinesEndingWith(const std::vector<std::string>& log, const std::string& end) {
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.ends_with(end); }));
}

const std::string kLeft = ":Совпадает с файлом из карантина, но не тронут (";

// A running editor of the Windows folder and an installed updater a Run value starts, both
// carried by the stick byte for byte: twice plugged in, nothing on the PC is asked about or
// touched, and the log says once why each was left.
TEST(LeftAlone, ARunningWindowsProgramAndAnInstalledUpdaterStayWhileTheStickIsCured) {
    const std::string notepad = KnownFolder(FOLDERID_System) + "\\notepad.exe";
    const std::string vendor = KnownFolder(FOLDERID_ProgramFiles) + "\\ZorvelTestVendor";
    const std::string updater = vendor + "\\updater.exe";
    const std::string value = "ZorvelTestUpdater";
    const std::string command = "\"" + updater + "\" /tray";
    const std::string notepadBytes = ReadFileBytes(Widen(notepad));
    const std::string updaterBytes = ReadFileBytes(WinePathOfUnixPath(ZORVEL_SMALL_PROGRAM));
    ASSERT_FALSE(notepadBytes.empty() || updaterBytes.empty());
    CreateDirectoryW(Widen(vendor).c_str(), nullptr);
    WriteFileBytes(Widen(updater), updaterBytes);
    SetRunValue(value, command);
    TestProcess editor("\"" + notepad + "\"");
    ASSERT_TRUE(editor.Running());
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"LeftAloneSystem"));
    ASSERT_TRUE(program.AutomaticMode());

    ArrivalBoxes boxes;
    for (int plugged = 0; plugged < 2; ++plugged) {
        MakeMaskedStick('H', {{"notepad.exe", notepadBytes}, {"updater.exe", updaterBytes}});
        const ArrivalBoxes round = RecoverAnswering(program, 'H', true);
        boxes.reports.insert(boxes.reports.end(), round.reports.begin(), round.reports.end());
        boxes.questions.insert(boxes.questions.end(), round.questions.begin(), round.questions.end());
        EXPECT_TRUE(Cured("H:\\"));
    }

    const bool editorRuns = editor.Running();
    const auto valueNow = RunValue(value);
    const std::string updaterNow = ReadFileBytes(Widen(updater));
    DeleteRunValue(value);
    DeleteFileW(Widen(updater).c_str());
    RemoveDirectoryW(Widen(vendor).c_str());
    EXPECT_TRUE(editorRuns);
    EXPECT_EQ(valueNow, command);
    EXPECT_EQ(updaterNow, updaterBytes);
    EXPECT_EQ(ReadFileBytes(Widen(notepad)), notepadBytes);
    EXPECT_THAT(boxes.questions, IsEmpty());
    ASSERT_EQ(boxes.reports.size(), 2u);
    EXPECT_THAT(boxes.reports[0], HasSubstr("Помещено в карантин файлов вируса: 2"));
    const auto log = program.DeviceLog();
    EXPECT_EQ(LinesEndingWith(log, kLeft + "программа Windows): " + notepad), 1u);
    EXPECT_EQ(LinesEndingWith(log, kLeft + "установленная программа): " + updater), 1u);
}

// The same small program in the profile twice, each copy started by a Run value: the copy a trusted
// publisher signed stays, the unsigned one is taken with its value.
TEST(LeftAlone, ASignedProgramInTheProfileStaysAndTheSameProgramUnsignedIsTaken) {
    const SignedProgram& signedCopy = SignedTestProgram(ZORVEL_SMALL_PROGRAM);
    const std::string signedBytes = ReadFileBytes(Widen(signedCopy.path));
    const std::string unsignedBytes = ReadFileBytes(WinePathOfUnixPath(ZORVEL_SMALL_PROGRAM));
    const std::string folder = KnownFolder(FOLDERID_RoamingAppData) + "\\ZorvelTestTools";
    const std::string signedTool = folder + "\\signed-tool.exe";
    const std::string unsignedTool = folder + "\\tool.exe";
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
    WriteFileBytes(Widen(signedTool), signedBytes);
    WriteFileBytes(Widen(unsignedTool), unsignedBytes);
    SetRunValue("ZorvelTestSignedTool", "\"" + signedTool + "\"");
    SetRunValue("ZorvelTestTool", "\"" + unsignedTool + "\"");
    MakeMaskedStick('E', {{"a.exe", signedBytes}, {"b.exe", unsignedBytes}});
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"LeftAloneSigned"));

    const ArrivalBoxes boxes = RecoverAnswering(program, 'E', true);

    const auto signedValue = RunValue("ZorvelTestSignedTool");
    const auto unsignedValue = RunValue("ZorvelTestTool");
    const std::string signedNow = ReadFileBytes(Widen(signedTool));
    const bool unsignedLeft = FileExists(Widen(unsignedTool));
    DeleteRunValue("ZorvelTestSignedTool");
    DeleteRunValue("ZorvelTestTool");
    DeleteFileW(Widen(signedTool).c_str());
    DeleteFileW(Widen(unsignedTool).c_str());
    RemoveDirectoryW(Widen(folder).c_str());
    EXPECT_TRUE(Cured("E:\\"));
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_THAT(boxes.questions[0], HasSubstr("«ZorvelTestTool»"));
    EXPECT_THAT(boxes.questions[0], Not(HasSubstr("signed-tool.exe")));
    EXPECT_EQ(signedValue, "\"" + signedTool + "\"");
    EXPECT_EQ(signedNow, signedBytes);
    EXPECT_EQ(unsignedValue, std::nullopt);
    EXPECT_FALSE(unsignedLeft);
    EXPECT_THAT(program.DeviceLog(),
                Contains(EndsWith(kLeft + "подписан издателем «" + signedCopy.publisher + "»): " + signedTool)));
}

// An empty hidden script behind the mask ties no empty file of the PC: an empty file in the
// Startup folder and a Run value that hands an empty log to "start" stay with the log.
TEST(LeftAlone, AnEmptyScriptOnTheStickTiesNoEmptyFileOfThePc) {
    const std::string startupFile = KnownFolder(FOLDERID_Startup) + "\\zorvel-test-empty.vbs";
    const std::string log = KnownFolder(FOLDERID_RoamingAppData) + "\\zorvel-test-empty.log";
    const std::string command = "cmd /c start " + log;
    CreateDirectoryW(Widen(KnownFolder(FOLDERID_Startup)).c_str(), nullptr);
    WriteFileBytes(Widen(startupFile), "");
    WriteFileBytes(Widen(log), "");
    SetRunValue("ZorvelTestEmptyLog", command);
    MakeMaskedStick('F', {{"x.vbs", ""}});
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"LeftAloneEmpty"));

    const ArrivalBoxes boxes = RecoverAnswering(program, 'F', true);

    const auto valueNow = RunValue("ZorvelTestEmptyLog");
    const bool startupFileLeft = FileExists(Widen(startupFile));
    const bool logLeft = FileExists(Widen(log));
    DeleteRunValue("ZorvelTestEmptyLog");
    DeleteFileW(Widen(startupFile).c_str());
    DeleteFileW(Widen(log).c_str());
    EXPECT_TRUE(Cured("F:\\"));
    EXPECT_EQ(boxes.reports.size(), 1u);
    EXPECT_THAT(boxes.questions, IsEmpty());
    EXPECT_EQ(valueNow, command);
    EXPECT_TRUE(startupFileLeft);
    EXPECT_TRUE(logLeft);
}

}  // namespace
}  // namespace zorvel::testing
