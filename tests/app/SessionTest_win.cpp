// The real zorvel.exe as a citizen of the user's session: the end of the session (the query, a
// cancelled end, the log-off itself) and a second start while a copy runs.

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::testing {
namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { exe_ = WinePathOfUnixPath(programPath); }

    std::wstring NewFolder(const std::wstring& suffix = L"") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::wstring name = Widen(info->name()) + suffix;
        for (auto& ch : name)
            if (ch == L'/') ch = L'-';
        return MakeScratchFolder(name);
    }

    std::wstring exe_;
};

// A press and a release of the left button at a client point; the answer of the release.
LRESULT ClickAt(ProgramDriver& program, HWND window, POINT point) {
    program.SendAsync(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y)).get();
    return program.SendAsync(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y)).get();
}

// One recovery of a root holding one hidden file, so that the Files list has something to save.
void RecoverOneFile(ProgramDriver& program, char letter) {
    EmptyDrive(letter);
    MakeFile(std::string(1, letter) + ":\\kept.txt", FILE_ATTRIBUTE_HIDDEN, "data");
    program.SetAutomaticMode(true);
    auto answer = program.Arrive(letter);
    const auto box = program.WaitForMessageBox();
    ASSERT_TRUE(box);
    ProgramDriver::CloseMessageBox(*box);
    answer.get();
}

TEST_F(SessionTest, TheQueryIsAnsweredYesWithTheSettingsSavedAndACancelledEndChangesNothing) {
    ProgramDriver program(exe_, NewFolder());
    program.SetAutomaticMode(false);
    HWND main = program.MainWindow();

    // Log-off, shut-down or restart, and a close asked of this one application.
    for (LPARAM reason : {LPARAM{0}, LPARAM{ENDSESSION_LOGOFF}, LPARAM{ENDSESSION_CLOSEAPP}}) {
        DeleteFileW(program.SettingsPath().c_str());
        EXPECT_EQ(program.SendAsync(main, WM_QUERYENDSESSION, 0, reason).get(), TRUE) << "reason " << reason;
        EXPECT_NE(ReadFileBytes(program.SettingsPath()).find("check=0"), std::string::npos)
            << "saved at the query, reason " << reason;
    }

    // Another program cancelled the end: this one goes on as before.
    EXPECT_EQ(program.SendAsync(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF).get(), 0);
    Sleep(300);
    EXPECT_FALSE(program.ExitCode());
    EXPECT_TRUE(ProgramDriver::IsVisible(main));
    EmptyDrive('F');
    program.Arrive('F').get();
    EXPECT_EQ(program.DeviceLog().size(), 2u);
    EXPECT_TRUE(ProgramDriver::IsVisible(program.Prompt()));
    // A close request is still refused.
    program.SendAsync(main, WM_CLOSE, 0, 0).get();
    Sleep(200);
    EXPECT_FALSE(program.ExitCode());
}

// The system sends the notice to every top-level window of the program; whichever gets it first,
// the program saves and ends through its shutdown.
class LogOffTest : public SessionTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(LogOffTest, EndsWithZeroAndTheListSaved) {
    ProgramDriver program(exe_, NewFolder());
    RecoverOneFile(program, 'E');
    program.SetAutomaticMode(false);
    ASSERT_EQ(program.FilesList().size(), 2u);
    HWND receiver = program.FindTopLevel(GetParam());
    ASSERT_NE(receiver, nullptr);

    EXPECT_EQ(program.SendAsync(program.MainWindow(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF).get(), TRUE);
    EXPECT_NE(ReadFileBytes(program.SettingsPath()).find("check=0"), std::string::npos);
    program.SetAutomaticMode(true);  // a change after the query, which the end must not lose
    // The answer never comes: the process ends while the notice is handled.
    auto answer = program.SendAsync(receiver, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    const std::string saved = ReadFileBytes(program.SettingsPath());
    EXPECT_NE(saved.find("check=1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("file1=E:\\kept.txt\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("file2="), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(Receivers, LogOffTest, ::testing::Values(L"Trux", L"TApplication"),
                         [](const auto& info) { return Narrow(info.param); });

// Starts zorvel.exe (copied into `folder` unless it is there) and waits for it to end; its exit
// code, or nothing when it still runs after `timeout`.
std::optional<DWORD> RunToTheEnd(const std::wstring& exe, const std::wstring& folder, DWORD timeout = 20000) {
    const std::wstring copy = folder + L"\\zorvel.exe";
    // A copy already in the folder (the running one, say) is started as it is.
    if (!FileExists(copy) && !CopyFileW(exe.c_str(), copy.c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy the program to " << Narrow(copy);
        return std::nullopt;
    }
    std::wstring commandLine = L"\"" + copy + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << Narrow(copy);
        return std::nullopt;
    }
    std::optional<DWORD> exitCode;
    if (WaitForSingleObject(process.hProcess, timeout) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        exitCode = code;
    } else {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

// The number of the session's windows of a class, whichever process owns them.
int WindowsOfClass(const wchar_t* className) {
    int count = 0;
    for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExW(nullptr, window, className, nullptr))
        ++count;
    return count;
}

struct SecondStartCase {
    const char* name;
    bool sameFolder;
};

class SecondStartTest : public SessionTest, public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(SecondStartTest, ShowsTheRunningCopyAndEndsTouchingNothing) {
    const std::wstring firstFolder = NewFolder();
    ProgramDriver first(exe_, firstFolder);
    RecoverOneFile(first, 'E');
    HWND main = first.MainWindow();
    ClickAt(first, main, kMainHideButton);
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return !ProgramDriver::IsVisible(main); }));
    const int iconsBefore = TrayIconsShown();
    ASSERT_GE(iconsBefore, 1);
    // A drive that a second copy would restore if it got as far as an arrival.
    EmptyDrive('F');
    MakeFile("F:\\untouched.txt", FILE_ATTRIBUTE_HIDDEN, "data");

    const std::wstring secondFolder = GetParam().sameFolder ? firstFolder : NewFolder(L"-second");
    EXPECT_EQ(RunToTheEnd(exe_, secondFolder), DWORD{0});

    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return ProgramDriver::IsVisible(main); })) << "the first copy shows";
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return GetForegroundWindow() == main; })) << "in front";
    EXPECT_FALSE(first.ExitCode());
    EXPECT_EQ(WindowsOfClass(L"Trux"), 1) << "one copy";
    EXPECT_EQ(TrayIconsShown(), iconsBefore) << "one tray icon";
    EXPECT_FALSE(FileExists(secondFolder + L"\\window.ini")) << "no settings written";
    EXPECT_EQ(first.FilesList().size(), 2u);
    EXPECT_TRUE(Attributes("F:\\untouched.txt") & FILE_ATTRIBUTE_HIDDEN);

    // The copy that runs is the one that still works.
    first.SetAutomaticMode(false);
    first.Arrive('F').get();
    EXPECT_TRUE(ProgramDriver::IsVisible(first.Prompt()));
}

INSTANTIATE_TEST_SUITE_P(Folders, SecondStartTest,
                         ::testing::Values(SecondStartCase{"SameFolder", true}, SecondStartCase{"OtherFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvel::testing

namespace zorvel::testing {
namespace {

// Wine's own log-off asks every program whether the session may end, then tells each that it does.
TEST_F(SessionTest, WinesOwnEndOfSessionEndsARunningCopyWithItsListSaved) {
    ProgramDriver program(exe_, NewFolder());
    RecoverOneFile(program, 'E');
    program.SetAutomaticMode(false);

    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring commandLine = std::wstring(system) + L"\\wineboot.exe --end-session";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION wineboot{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &wineboot));
    ASSERT_EQ(WaitForSingleObject(wineboot.hProcess, 60000), WAIT_OBJECT_0);
    DWORD winebootCode = 1;
    GetExitCodeProcess(wineboot.hProcess, &winebootCode);
    CloseHandle(wineboot.hThread);
    CloseHandle(wineboot.hProcess);

    EXPECT_EQ(winebootCode, 0u) << "the session's end was refused";
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    const std::string saved = ReadFileBytes(program.SettingsPath());
    EXPECT_NE(saved.find("check=0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("file1=E:\\kept.txt\r\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace zorvel::testing
