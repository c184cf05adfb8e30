// The real zorvel.exe on a PC whose worm starts from the places worms really use besides Run: the
// policy's Run key, and the list of programs in the Load value of the Windows key; and on a PC
// whose quarantine holds a copy of the script host that a crafted stick put there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/ArrivalBoxes_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/MaskedStick_win.h"
#include "tests/support/ShellLinkFile_win.h"
#include "tests/support/StartupValues_win.h"

namespace zorvel::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const std::string kScript = "' the virus's script\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
constexpr wchar_t kPolicyRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
const std::string kPolicyRunText = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
constexpr wchar_t kWindowsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
const std::string kWindowsKeyText = "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// The worm's copy in the profile, gone again at the end whatever the test did.
struct ProfileCopy {
    ProfileCopy(const std::string& folderName, const std::string& fileName, const std::string& bytes)
        : folder(KnownFolder(FOLDERID_RoamingAppData) + "\\" + folderName), path(folder + "\\" + fileName) {
        CreateDirectoryW(Widen(folder).c_str(), nullptr);
        WriteFileBytes(Widen(path), bytes);
    }
    ~ProfileCopy() {
        DeleteFileW(Widen(path).c_str());
        RemoveDirectoryW(Widen(folder).c_str());
    }
    const std::string folder;
    const std::string path;
};

// The worm's value in the user's policy key is asked about and taken; an administrator's policy
// value of the machine that starts a Windows program, whose bytes the stick also carried, stays.
TEST(StartupPlaces, AWormInThePolicysRunKeyIsTakenAndAnAdministratorsPolicyValueStays) {
    const ProfileCopy worm("ZorvelPolicyWorm", "helper.vbs", kScript);
    const std::string notepad = KnownFolder(FOLDERID_System) + "\\notepad.exe";
    const std::string notepadBytes = ReadFileBytes(Widen(notepad));
    ASSERT_FALSE(notepadBytes.empty());
    const std::string wormCommand = "wscript.exe //B \"" + worm.path + "\"";
    const std::string adminCommand = "\"" + notepad + "\"";
    SetRunValue("WinHelper", wormCommand, HKEY_CURRENT_USER, kPolicyRun);
    SetRunValue("ZorvelTestAdminTool", adminCommand, HKEY_LOCAL_MACHINE, kPolicyRun);
    MakeMaskedStick('E', {{"helper.vbs", kScript}, {"notepad.exe", notepadBytes}});
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"PolicyRun"));
    ASSERT_TRUE(program.AutomaticMode());

    const ArrivalBoxes boxes = RecoverAnswering(program, 'E', true);

    const auto wormValue = RunValue("WinHelper", HKEY_CURRENT_USER, kPolicyRun);
    const auto adminValue = RunValue("ZorvelTestAdminTool", HKEY_LOCAL_MACHINE, kPolicyRun);
    DeleteRunValue("WinHelper", HKEY_CURRENT_USER, kPolicyRun);
    DeleteRunValue("ZorvelTestAdminTool", HKEY_LOCAL_MACHINE, kPolicyRun);
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_THAT(boxes.questions[0],
                HasSubstr("Запись автозагрузки в политике: HKCU\\" + kPolicyRunText + ", параметр «WinHelper»"));
    EXPECT_THAT(boxes.questions[0], Not(HasSubstr("ZorvelTestAdminTool")));
    EXPECT_EQ(wormValue, std::nullopt);
    EXPECT_FALSE(FileExists(Widen(worm.path)));
    EXPECT_EQ(adminValue, adminCommand);
    EXPECT_EQ(ReadFileBytes(Widen(notepad)), notepadBytes);
    const auto log = program.DeviceLog();
    EXPECT_THAT(log, Contains(EndsWith(":Убрано из автозагрузки: HKCU\\" + kPolicyRunText + ", параметр «WinHelper»")));
    EXPECT_THAT(log, Contains(EndsWith(":Совпадает с файлом из карантина, но не тронут (программа Windows): " + notepad)));
}

// The Load value lists the worm's copy beside a program of the user's: only the worm's part goes,
// and the record keeps exactly that part.
TEST(StartupPlaces, OnlyTheWormsProgramLeavesTheLoadList) {
    const std::string wormBytes = "MZ the worm's own program, copied to the profile";
    const ProfileCopy worm("ZorvelLoadWorm", "svchost.exe", wormBytes);
    const std::string own = KnownFolder(FOLDERID_System) + "\\notepad.exe";
    const std::wstring list = Widen(own + " " + worm.path);
    RegSetKeyValueW(HKEY_CURRENT_USER, kWindowsKey, L"Load", REG_SZ, list.c_str(),
                    static_cast<DWORD>((list.size() + 1) * sizeof(wchar_t)));
    MakeMaskedStick('F', {{"svchost.exe", wormBytes}});
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"LoadList"));

    const ArrivalBoxes boxes = RecoverAnswering(program, 'F', true);

    const auto load = RunValue("Load", HKEY_CURRENT_USER, kWindowsKey);
    DeleteRunValue("Load", HKEY_CURRENT_USER, kWindowsKey);
    const std::string label = kWindowsKeyText + ", параметр «Load», программа «" + worm.path + "»";
    EXPECT_THAT(boxes.questions, ElementsAre(HasSubstr("Программа в списке автозагрузки: " + label)));
    EXPECT_EQ(load, own);
    EXPECT_FALSE(FileExists(Widen(worm.path)));
    EXPECT_THAT(program.DeviceLog(), Contains(EndsWith(":Убрано из списка автозагрузки: " + label)));
    const std::string quarantine = Narrow(program.Folder()) + "\\quarantine";
    const auto runs = QuarantineRuns(quarantine);
    ASSERT_EQ(runs.size(), 2u);
    const std::string pcRun = quarantine + "\\" + (runs[0].ends_with(" _") ? runs[0] : runs[1]);
    EXPECT_THAT(ReadFileBytes(Widen(pcRun + "\\record.txt")),
                HasSubstr("автозапуск\t" + kWindowsKeyText + "\tLoad\tREG_SZ\t" + worm.path + "\tубрана из списка программ"));
}

// A crafted stick puts a copy of the script host into the quarantine; then the usual script worm,
// started by the host named by its full path, comes: its entry is still taken.
TEST(StartupPlaces, AQuarantinedCopyOfTheScriptHostShieldsNoEntryThatNamesIt) {
    const std::string wscript = KnownFolder(FOLDERID_System) + "\\wscript.exe";
    const std::string hostBytes = ReadFileBytes(Widen(wscript));
    ASSERT_FALSE(hostBytes.empty());
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"HostCopy"));
    MakeMaskedStick('G', {{"wscript.exe", hostBytes}});
    const ArrivalBoxes first = RecoverAnswering(program, 'G', true);
    EXPECT_THAT(first.questions, IsEmpty());
    ASSERT_EQ(first.reports.size(), 1u);
    EXPECT_THAT(first.reports[0], HasSubstr("Помещено в карантин файлов вируса: 1"));

    const ProfileCopy worm("ZorvelHostWorm", "helper.vbs", kScript);
    const std::string command = "\"" + wscript + "\" //B \"" + worm.path + "\"";
    SetRunValue("ZorvelTestHostWorm", command);
    MakeMaskedStick('G', {{"helper.vbs", kScript}});
    const ArrivalBoxes second = RecoverAnswering(program, 'G', true);

    const auto value = RunValue("ZorvelTestHostWorm");
    DeleteRunValue("ZorvelTestHostWorm");
    EXPECT_THAT(second.questions, ElementsAre(HasSubstr("параметр «ZorvelTestHostWorm»")));
    EXPECT_EQ(value, std::nullopt);
    EXPECT_FALSE(FileExists(Widen(worm.path)));
    EXPECT_EQ(ReadFileBytes(Widen(wscript)), hostBytes);
}

}  // namespace
}  // namespace zorvel::testing
