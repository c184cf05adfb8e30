// The real setup program under Wine: silent installs with their switches, an upgrade over a
// running copy, and the uninstaller, each read back from the files, the shortcut, the registry
// and the running processes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/Utf16.h"
#include "tests/release/Installation_win.h"
#include "tests/release/Processes_win.h"
#include "tests/release/SetupRun_win.h"
#include "tests/release/SetupUnderTest_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/TestProcess_win.h"

namespace zorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveEverythingInstalled(); }
    void TearDown() override { RemoveEverythingInstalled(); }

    static DWORD Install(const std::wstring& switches) {
        return RunAndWait(Quoted(WinePathOfUnixPath(setupPath)) + L" " + switches);
    }
    // The quiet uninstall as the installed-programs entry has it.
    static DWORD UninstallQuietly() {
        const auto command = UserString(kUninstallKey, L"QuietUninstallString");
        if (!command) throw std::runtime_error("no quiet-uninstall command");
        return RunUninstallerAndWait(*command);
    }
    static bool SameFile(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }
    // The one running copy of the installed program, taken over by a driver once its window shows.
    static std::unique_ptr<ProgramDriver> InstalledCopy() {
        const auto copies = RunningCopies();
        if (copies.size() != 1) throw std::runtime_error(std::to_string(copies.size()) + " running copies, not one");
        if (!SameFile(ImagePath(copies.front()), InstalledProgram())) {
            throw std::runtime_error("the running copy is " + Narrow(ImagePath(copies.front())));
        }
        return std::make_unique<ProgramDriver>(copies.front());
    }
};

TEST_F(SetupTest, SilentInstallPutsEverythingInPlaceAndStartsTheProgram) {
    ASSERT_EQ(Install(L"/S"), 0u);

    EXPECT_THAT(FolderNames(InstallFolder()), ElementsAre(L"uninstall.exe", L"zorvel.exe"));
    EXPECT_TRUE(ReadFileBytes(InstalledProgram()) == ReadFileBytes(WinePathOfUnixPath(programPath)))
        << "the installed program differs from the one built";
    EXPECT_TRUE(SameFile(ShortcutTarget(StartMenuShortcut()), InstalledProgram()))
        << Narrow(ShortcutTarget(StartMenuShortcut()));
    EXPECT_EQ(UserString(kRunKey, kRunValue), Quoted(InstalledProgram()));

    const std::wstring version = VersionRecordText(InstalledProgram());
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(UserString(kUninstallKey, L"DisplayName"), ProductName());
    EXPECT_EQ(UserString(kUninstallKey, L"DisplayVersion"), version);
    EXPECT_EQ(UserString(kUninstallKey, L"Publisher"), L"Kalmet");
    EXPECT_EQ(UserString(kUninstallKey, L"DisplayIcon"), InstalledProgram() + L",0");
    EXPECT_EQ(UserString(kUninstallKey, L"UninstallString"), Quoted(InstalledUninstaller()));
    EXPECT_EQ(UserString(kUninstallKey, L"QuietUninstallString"), Quoted(InstalledUninstaller()) + L" /S");
    const DWORD programKb = static_cast<DWORD>(ReadFileBytes(InstalledProgram()).size() / 1024);
    EXPECT_GE(UserDword(kUninstallKey, L"EstimatedSize").value_or(0), programKb);

    auto program = InstalledCopy();
    EXPECT_TRUE(ProgramDriver::IsVisible(program->MainWindow()));
}

// The caption of a process's visible top-level window, once one shows; empty if none does.
std::wstring CaptionOfWindowOf(DWORD processId) {
    std::wstring caption;
    ProgramDriver::WaitUntil([&] {
        struct Search {
            DWORD processId;
            std::wstring caption;
        } search{processId, {}};
        EnumWindows(
            [](HWND window, LPARAM context) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(context);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t text[256] = {};
                if (owner != s.processId || !IsWindowVisible(window) || !GetWindowTextW(window, text, 256)) return TRUE;
                s.caption = text;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        caption = search.caption;
        return !caption.empty();
    });
    return caption;
}

// Started by hand, the setup shows its pages in the session's language.
TEST_F(SetupTest, PagesSpeakTheSessionsLanguage) {
    const TestProcess setup(Narrow(Quoted(WinePathOfUnixPath(setupPath))));
    ASSERT_TRUE(setup.Started());
    std::wstring caption = CaptionOfWindowOf(setup.Id());
    // The Modern UI ends a page's caption with a blank where the classic one names the page.
    if (caption.ends_with(L' ')) caption.pop_back();
    EXPECT_EQ(caption, RussianSession() ? L"Установка Зорвель" : L"Zorvel Setup");
}

// An install in the other language (Windows' language changed since) left its shortcut: the
// program keeps one, under this language's name, and the uninstall takes that one too.
TEST_F(SetupTest, TheOtherLanguagesShortcutGivesWayToThisOnesAndGoesWithTheUninstall) {
    WriteFileBytes(OtherLanguagesShortcut(), "an earlier install's shortcut");
    ASSERT_EQ(Install(L"/S /NORUN"), 0u);
    EXPECT_FALSE(FileExists(OtherLanguagesShortcut()));
    EXPECT_TRUE(SameFile(ShortcutTarget(StartMenuShortcut()), InstalledProgram()));

    WriteFileBytes(OtherLanguagesShortcut(), "an earlier install's shortcut");
    ASSERT_EQ(UninstallQuietly(), 0u);
    EXPECT_FALSE(FileExists(StartMenuShortcut()));
    EXPECT_FALSE(FileExists(OtherLanguagesShortcut()));
}

struct SwitchCase {
    const wchar_t* earlierInstall;  // switches of an install before, or null
    const wchar_t* switches;
    bool startsWithWindows;
    bool startsAtTheEnd;
};

class SetupSwitchTest : public SetupTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SetupSwitchTest, DecideTheStartWithWindowsAndTheStartAtTheEnd) {
    const SwitchCase& c = GetParam();
    if (c.earlierInstall) {
        ASSERT_EQ(Install(c.earlierInstall), 0u);
        ASSERT_TRUE(UserString(kRunKey, kRunValue));
    }
    ASSERT_EQ(Install(c.switches), 0u);
    ASSERT_TRUE(FileExists(InstalledProgram()));
    EXPECT_EQ(UserString(kRunKey, kRunValue).has_value(), c.startsWithWindows);
    EXPECT_EQ(RunningCopies().size(), c.startsAtTheEnd ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SetupSwitchTest,
    ::testing::Values(SwitchCase{nullptr, L"/S /NOAUTOSTART", false, true},
                      SwitchCase{nullptr, L"/S /NORUN", true, false},
                      SwitchCase{nullptr, L"/S /norun /noautostart", false, false},
                      // Installed again with the box off, the earlier start with Windows goes.
                      SwitchCase{L"/S /NORUN", L"/S /NOAUTOSTART /NORUN", false, false}));

TEST_F(SetupTest, UpgradeEndsTheRunningCopyThroughItsSaveAndStartsTheNewOne) {
    ASSERT_EQ(Install(L"/S /NORUN"), 0u);
    const std::wstring settings = InstallFolder() + L"\\window.ini";
    WriteFileBytes(settings, "[tools]\r\ncheck=1\r\n[files]\r\nfile1=E:\\notes.txt\r\nfile2=E:\\photos\r\n");
    ProgramDriver old(InstalledProgram(), InstallFolder());
    ASSERT_THAT(old.FilesList(), ElementsAre("E:\\notes.txt", "E:\\photos"));
    // Held only in memory: the file has it only if the old copy saved on its way out.
    old.SetAutomaticMode(false);

    ASSERT_EQ(Install(L"/S"), 0u);

    ASSERT_TRUE(old.WaitForExit(0ms)) << "the setup ended before the old copy";
    EXPECT_EQ(old.ExitCode(), 0u);
    const std::string saved = ReadFileBytes(settings);
    EXPECT_THAT(saved, HasSubstr("check=0"));
    EXPECT_THAT(saved, HasSubstr("file1=E:\\notes.txt"));
    EXPECT_THAT(saved, HasSubstr("file2=E:\\photos"));

    auto fresh = InstalledCopy();
    EXPECT_NE(fresh->ProcessId(), old.ProcessId());
    EXPECT_THAT(fresh->FilesList(), ElementsAre("E:\\notes.txt", "E:\\photos"));
    EXPECT_FALSE(fresh->AutomaticMode());
}

struct UninstallCase {
    const char* name;
    bool userKeepsAFile;
};

class UninstallTest : public SetupTest, public ::testing::WithParamInterface<UninstallCase> {};

TEST_P(UninstallTest, EndsTheRunningCopyAndRemovesWhatWasInstalled) {
    ASSERT_EQ(Install(L"/S"), 0u);
    auto running = InstalledCopy();
    const std::wstring userFile = InstallFolder() + L"\\my notes.txt";
    if (GetParam().userKeepsAFile) WriteFileBytes(userFile, "mine");
    // What the program kept from a drive goes with it.
    const std::wstring quarantine = InstallFolder() + L"\\quarantine";
    ASSERT_TRUE(CreateDirectoryW(quarantine.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((quarantine + L"\\2026-12-17 10-00-00 E").c_str(), nullptr));
    WriteFileBytes(quarantine + L"\\2026-12-17 10-00-00 E\\payload-1.bin", "virus");
    // So does the list of files the user said are theirs, and a write of it that was cut short.
    WriteFileBytes(InstallFolder() + L"\\allowed.txt", "# list\r\n");
    WriteFileBytes(InstallFolder() + L"\\allowed.txt.new", "# list\r\n");

    ASSERT_EQ(UninstallQuietly(), 0u);

    ASSERT_TRUE(running->WaitForExit(0ms));
    EXPECT_EQ(running->ExitCode(), 0u) << "ended through its shutdown, not killed";
    EXPECT_TRUE(RunningCopies().empty());
    // window.ini was written by the copy as it ended, so it goes only if removed after that.
    if (GetParam().userKeepsAFile) {
        EXPECT_THAT(FolderNames(InstallFolder()), ElementsAre(L"my notes.txt"));
        EXPECT_EQ(ReadFileBytes(userFile), "mine");
    } else {
        EXPECT_FALSE(FileExists(InstallFolder()));
    }
    EXPECT_FALSE(FileExists(StartMenuShortcut()));
    EXPECT_FALSE(UserString(kRunKey, kRunValue));
    EXPECT_FALSE(UserKeyExists(kUninstallKey));
}

INSTANTIATE_TEST_SUITE_P(Folders, UninstallTest,
                         ::testing::Values(UninstallCase{"UserFileKeepsTheFolder", true},
                                           UninstallCase{"EmptyFolderGoes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, UninstallReportsAFileItCannotRemoveAndCanBeRunAgain) {
    ASSERT_EQ(Install(L"/S /NORUN"), 0u);
    const std::wstring settings = InstallFolder() + L"\\window.ini";
    WriteFileBytes(settings, "[tools]\r\ncheck=1\r\n");
    // Open without sharing, as an editor or a backup tool might hold it.
    HANDLE held = CreateFileW(settings.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const DWORD failed = UninstallQuietly();
    CloseHandle(held);

    EXPECT_EQ(failed, 2u) << "a failed removal must not pass as success";
    EXPECT_TRUE(FileExists(settings));
    EXPECT_TRUE(FileExists(InstalledUninstaller()));
    ASSERT_TRUE(UserKeyExists(kUninstallKey)) << "the entry stays so that the uninstall can be run again";

    EXPECT_EQ(UninstallQuietly(), 0u);
    EXPECT_FALSE(FileExists(InstallFolder()));
    EXPECT_FALSE(UserKeyExists(kUninstallKey));
}

}  // namespace
}  // namespace zorvel::testing
