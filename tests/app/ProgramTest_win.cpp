// The real zorvel.exe under Wine, driven from outside as a user and the system would.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::testing {
namespace {

const std::string kStars = "  *   *   *  ";

std::string Summary(int count) {
    return kStars + "\r" + std::to_string(count) + " файлов найденно и востановленно!!!\r" + kStars;
}
std::string Message(int count) { return std::to_string(count) + " файлов найденно и востановленно!!!"; }

std::wstring Root(char letter) { return std::wstring(1, static_cast<wchar_t>(letter)) + L":\\"; }

// The test drives are shared by the tests of one session: each starts from an empty root. The
// shared helpers reach every name an earlier test may have left (a blank, a trailing dot, "CON").
std::wstring FreshRoot(char letter) {
    EmptyDrive(letter);
    return Root(letter);
}

void MakeFile(const std::wstring& path, DWORD attributes) { testing::MakeFile(Narrow(path), attributes, "data"); }
void MakeFolder(const std::wstring& path, DWORD attributes) { testing::MakeFolder(Narrow(path), attributes); }
DWORD AttributesOf(const std::wstring& path) { return Attributes(Narrow(path)); }

// Wine reports the archive attribute on every file whatever was set, so it is left out here.
constexpr DWORD kRestoredMask = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;

// A press and a release of the left button at a client point, as the mouse gives them. The
// release may open a modal box: its answer comes when the box is closed.
std::future<LRESULT> ClickAt(ProgramDriver& program, HWND window, int x, int y) {
    program.SendAsync(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)).get();
    return program.SendAsync(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Client points of the picture buttons that run the recovery.
constexpr POINT kMainButton1{60, 58};
constexpr POINT kPromptButton{100, 66};

bool Contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { exe_ = WinePathOfUnixPath(programPath); }

    std::wstring NewFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return MakeScratchFolder(Widen(info->name()));
    }

    std::wstring exe_;
};

TEST_F(ProgramTest, FirstStartWithoutSettingsShowsTheMainWindowCentredInAutomaticMode) {
    const std::wstring folder = NewFolder();
    ProgramDriver program(exe_, folder);

    HWND main = program.MainWindow();
    RECT place;
    GetWindowRect(main, &place);
    EXPECT_EQ(place.right - place.left, 565);
    EXPECT_EQ(place.bottom - place.top, 284);
    EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - 565) / 2);
    EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - 284) / 2);

    EXPECT_TRUE(program.AutomaticMode());
    EXPECT_TRUE(program.DeviceLog().empty());
    EXPECT_TRUE(program.FilesList().empty());
    EXPECT_FALSE(ProgramDriver::IsVisible(program.Prompt()));
    EXPECT_FALSE(ProgramDriver::IsVisible(program.Info()));
    ASSERT_NE(program.Prompt(), nullptr);
    ASSERT_NE(program.Info(), nullptr);

    // The first activation took the taskbar button away for good.
    HWND application = program.ApplicationWindow();
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return !IsWindowVisible(application); }));
    EXPECT_TRUE(GetWindowLongPtrW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(main, GW_OWNER), application);
    EXPECT_NE(program.TrayWindow(kTrayWindowClass), nullptr);
    EXPECT_GE(TrayIconsShown(), 1);
    EXPECT_FALSE(FileExists(program.SettingsPath())) << "nothing is saved before the end";
}

TEST_F(ProgramTest, ArrivalInAutomaticModeRestoresTheRootAndReportsTheCount) {
    const std::wstring root = FreshRoot('E');
    MakeFolder(root + L"Документы", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    MakeFile(root + L"photo.jpg", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    MakeFile(root + L"Документы.lnk", FILE_ATTRIBUTE_NORMAL);
    ProgramDriver program(exe_, NewFolder());
    ASSERT_TRUE(program.AutomaticMode());

    auto answer = program.Arrive('E');
    const auto box = program.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Зорвель");
    EXPECT_EQ(box->text, Message(2));
    EXPECT_FALSE(box->hasIcon);

    // Everything is done before the box opens.
    const auto log = program.DeviceLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].ends_with(":Добавлен логический диск.")) << log[0];
    EXPECT_TRUE(log[1].starts_with(std::string(16, ' ') + "E:\\")) << log[1];
    const auto files = program.FilesList();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(Contains(files, "E:\\Документы"));
    EXPECT_TRUE(Contains(files, "E:\\photo.jpg"));
    EXPECT_EQ(files[2], Summary(2));
    EXPECT_EQ(AttributesOf(root + L"Документы.lnk"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(AttributesOf(root + L"photo.jpg") & kRestoredMask, 0u);
    EXPECT_EQ(AttributesOf(root + L"Документы") & kRestoredMask, 0u);
    EXPECT_FALSE(ProgramDriver::IsVisible(program.Prompt()));

    // Centred on the screen (the box may be a pixel off where the halves are odd).
    RECT place;
    GetWindowRect(box->window, &place);
    EXPECT_NEAR(place.left, (GetSystemMetrics(SM_CXSCREEN) - (place.right - place.left)) / 2, 1);
    EXPECT_NEAR(place.top, (GetSystemMetrics(SM_CYSCREEN) - (place.bottom - place.top)) / 2, 1);

    ProgramDriver::CloseMessageBox(*box);
    EXPECT_EQ(answer.get(), 0);
}

TEST_F(ProgramTest, ArrivalWithAutomaticModeOffAsksFirstAndThePromptsButtonRestores) {
    const std::wstring root = FreshRoot('E');
    MakeFile(root + L"report.doc", FILE_ATTRIBUTE_HIDDEN);
    ProgramDriver program(exe_, NewFolder());
    program.SetAutomaticMode(false);

    EXPECT_EQ(program.Arrive('E').get(), 0) << "the prompt is not modal";
    HWND prompt = program.Prompt();
    ASSERT_TRUE(ProgramDriver::IsVisible(prompt));
    EXPECT_TRUE(GetWindowLongPtrW(prompt, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT place;
    GetWindowRect(prompt, &place);
    EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - (place.right - place.left)) / 2);
    EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - (place.bottom - place.top)) / 2);
    RECT client;
    GetClientRect(prompt, &client);
    EXPECT_EQ(client.right, 215);
    EXPECT_EQ(client.bottom, 97);
    EXPECT_EQ(program.DeviceLog().size(), 2u);
    EXPECT_TRUE(program.FilesList().empty());
    EXPECT_TRUE(program.OpenMessageBoxes().empty());
    EXPECT_TRUE(AttributesOf(root + L"report.doc") & FILE_ATTRIBUTE_HIDDEN) << "nothing touched before the click";

    auto click = ClickAt(program, prompt, kPromptButton.x, kPromptButton.y);
    const auto box = program.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, Message(1));
    EXPECT_FALSE(ProgramDriver::IsVisible(prompt)) << "hidden at the first entry";
    EXPECT_EQ(AttributesOf(root + L"report.doc") & kRestoredMask, 0u);
    EXPECT_EQ(program.FilesList(), (std::vector<std::string>{"E:\\report.doc", Summary(1)}));
    ProgramDriver::CloseMessageBox(*box);
    click.get();
}

TEST_F(ProgramTest, EmptyRootLeavesThePromptOpenAfterTheReport) {
    FreshRoot('F');
    ProgramDriver program(exe_, NewFolder());
    program.SetAutomaticMode(false);
    program.Arrive('F').get();
    HWND prompt = program.Prompt();
    ASSERT_TRUE(ProgramDriver::IsVisible(prompt));

    auto click = ClickAt(program, prompt, kPromptButton.x, kPromptButton.y);
    const auto box = program.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, Message(0));
    ProgramDriver::CloseMessageBox(*box);
    click.get();
    EXPECT_TRUE(ProgramDriver::IsVisible(prompt));
    EXPECT_EQ(program.FilesList(), (std::vector<std::string>{Summary(0)}));

    // Its close box hides it; the next arrival brings it back where it was.
    SetWindowPos(prompt, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    program.SendAsync(prompt, WM_SYSCOMMAND, SC_CLOSE, 0).get();
    EXPECT_FALSE(ProgramDriver::IsVisible(prompt));
    program.Arrive('F').get();
    ASSERT_TRUE(ProgramDriver::IsVisible(prompt));
    RECT place;
    GetWindowRect(prompt, &place);
    EXPECT_EQ(place.left, 40);
    EXPECT_EQ(place.top, 50);
}

TEST_F(ProgramTest, RemovalLogsTheCurrentDriveAndChangesNothingElse) {
    FreshRoot('E');
    ProgramDriver program(exe_, NewFolder());
    program.SetAutomaticMode(false);
    program.Arrive('E').get();
    program.Remove('F').get();  // the line names the current drive, whichever went
    EXPECT_EQ(program.SendDeviceChange(0x8001, 2, 1u << 4).get(), 0);  // a query for removal: nothing

    const auto log = program.DeviceLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[2].ends_with(":Удален логический диск.")) << log[2];
    EXPECT_EQ(log[3], "                 Буква диска: E");
    EXPECT_TRUE(program.FilesList().empty());
    EXPECT_TRUE(program.OpenMessageBoxes().empty());
}

TEST_F(ProgramTest, SecondArrivalWhileTheFirstReportIsOpenIsHandledAtOnce) {
    const std::wstring e = FreshRoot('E');
    MakeFile(e + L"one.txt", FILE_ATTRIBUTE_HIDDEN);
    const std::wstring f = FreshRoot('F');
    MakeFile(f + L"two.txt", FILE_ATTRIBUTE_HIDDEN);
    MakeFile(f + L"three.txt", FILE_ATTRIBUTE_SYSTEM);
    // Each arrival's answer waits for its report box; declared before the program, they outlive it,
    // so a failed check ends the program (and with it the boxes) before they are waited for.
    std::future<LRESULT> first;
    std::future<LRESULT> second;
    ProgramDriver program(exe_, NewFolder());

    first = program.Arrive('E');
    ASSERT_TRUE(program.WaitForMessageBox(30s));
    second = program.Arrive('F');
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return program.OpenMessageBoxes().size() == 2; }, 30s));
    const auto boxes = program.OpenMessageBoxes();
    std::vector<std::string> texts{boxes[0].text, boxes[1].text};
    EXPECT_TRUE(Contains(texts, Message(1)));
    EXPECT_TRUE(Contains(texts, Message(2)));
    EXPECT_EQ(program.DeviceLog().size(), 4u);
    const auto files = program.FilesList();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0], "E:\\one.txt");
    EXPECT_EQ(files[1], Summary(1));
    EXPECT_EQ(files[4], Summary(2));

    // The nested one ends first, then the waiting one.
    for (const auto& box : boxes)
        if (box.text == Message(2)) ProgramDriver::CloseMessageBox(box);
    EXPECT_EQ(second.get(), 0);
    for (const auto& box : boxes)
        if (box.text == Message(1)) ProgramDriver::CloseMessageBox(box);
    EXPECT_EQ(first.get(), 0);
}

TEST_F(ProgramTest, CloseRequestsAreRefused) {
    ProgramDriver program(exe_, NewFolder());
    HWND main = program.MainWindow();

    program.SendAsync(main, WM_CLOSE, 0, 0).get();
    program.SendAsync(main, WM_SYSCOMMAND, SC_CLOSE, 0).get();  // Alt+F4
    program.SendAsync(program.ApplicationWindow(), WM_CLOSE, 0, 0).get();
    Sleep(300);
    EXPECT_TRUE(ProgramDriver::IsVisible(main));
    EXPECT_FALSE(program.ExitCode());
    EXPECT_FALSE(FileExists(program.SettingsPath())) << "a refused close saves nothing";
}

TEST_F(ProgramTest, EndOfSessionRunsTheWholeShutdownBeforeTheAnswer) {
    ProgramDriver program(exe_, NewFolder());
    program.SetAutomaticMode(false);
    // The answer never comes: the process ends while the notice is handled.
    auto answer = program.SendAsync(program.MainWindow(), WM_ENDSESSION, TRUE, 0);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_NE(ReadFileBytes(program.SettingsPath()).find("check=0"), std::string::npos);
}

TEST_F(ProgramTest, QuitMessageEndsTheLoopThroughTheSameShutdown) {
    ProgramDriver program(exe_, NewFolder());
    program.SetAutomaticMode(false);
    PostThreadMessageW(GetWindowThreadProcessId(program.MainWindow(), nullptr), WM_QUIT, 0, 0);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_NE(ReadFileBytes(program.SettingsPath()).find("check=0"), std::string::npos);
}

TEST_F(ProgramTest, HideButtonHidesTheMainWindowAndTheTrayIconBringsItBack) {
    ProgramDriver program(exe_, NewFolder());
    HWND main = program.MainWindow();
    HWND tray = program.TrayWindow(kTrayWindowClass);
    ASSERT_NE(tray, nullptr);

    ClickAt(program, main, kMainHideButton.x, kMainHideButton.y).get();
    EXPECT_FALSE(ProgramDriver::IsVisible(main));
    EXPECT_FALSE(program.ExitCode());

    program.SendAsync(tray, kTrayCallback, 1, WM_LBUTTONUP).get();
    EXPECT_TRUE(ProgramDriver::IsVisible(main));
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_FALSE(ProgramDriver::IsVisible(program.ApplicationWindow())) << "no taskbar button comes back";
}

TEST_F(ProgramTest, InfoWindowOpensFromItsButtonAndFromTheMenu) {
    ProgramDriver program(exe_, NewFolder());
    HWND info = program.Info();
    ClickAt(program, program.MainWindow(), kMainInfoButton.x, kMainInfoButton.y).get();
    ASSERT_TRUE(ProgramDriver::IsVisible(info));
    RECT client;
    GetClientRect(info, &client);
    EXPECT_EQ(client.right, 314);
    EXPECT_EQ(client.bottom, 284);

    program.SendAsync(info, WM_SYSCOMMAND, SC_CLOSE, 0).get();
    EXPECT_FALSE(ProgramDriver::IsVisible(info));

    auto menuDone = program.SendAsync(program.TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
    HWND menu = program.WaitForPopupMenu();
    ASSERT_NE(menu, nullptr);
    program.ChoosePopupItem(menu, 0);  // "инрформация"
    menuDone.get();
    EXPECT_TRUE(ProgramDriver::IsVisible(info));
    EXPECT_FALSE(program.ExitCode());
}

TEST_F(ProgramTest, ExitFromTheTrayMenuWithBothWindowsOpenSavesAndEndsWithZero) {
    const std::wstring root = FreshRoot('E');
    MakeFile(root + L"kept.txt", FILE_ATTRIBUTE_HIDDEN);
    const std::wstring folder = NewFolder();
    std::vector<std::string> filesBefore;
    {
        ProgramDriver program(exe_, folder);
        program.SetAutomaticMode(false);
        program.Arrive('E').get();
        ClickAt(program, program.MainWindow(), kMainInfoButton.x, kMainInfoButton.y).get();
        // A recovery from the main window's own button, with the prompt open.
        auto click = ClickAt(program, program.MainWindow(), kMainButton1.x, kMainButton1.y);
        const auto box = program.WaitForMessageBox();
        ASSERT_TRUE(box);
        ProgramDriver::CloseMessageBox(*box);
        click.get();
        program.Arrive('E').get();  // the prompt again
        ASSERT_TRUE(ProgramDriver::IsVisible(program.Prompt()));
        ASSERT_TRUE(ProgramDriver::IsVisible(program.Info()));
        filesBefore = program.FilesList();
        ASSERT_EQ(filesBefore.size(), 2u);

        // The menu holds the sender until a command is chosen: keep the answer pending.
        auto menuDone = program.SendAsync(program.TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
        HWND menu = program.WaitForPopupMenu();
        ASSERT_NE(menu, nullptr);
        program.ChoosePopupItem(menu, 2);  // "выход", after "инрформация" and "карантин"
        const int iconsBefore = TrayIconsShown();
        EXPECT_GE(iconsBefore, 1);
        ASSERT_TRUE(program.WaitForExit());
        EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return TrayIconsShown() == iconsBefore - 1; }))
            << "the icon leaves the notification area";
        EXPECT_EQ(program.ExitCode(), 0u);
        EXPECT_TRUE(program.OpenMessageBoxes().empty());
        const std::string saved = ReadFileBytes(program.SettingsPath());
        EXPECT_NE(saved.find("check=0"), std::string::npos) << saved;
        EXPECT_NE(saved.find("file1="), std::string::npos) << saved;
    }

    // The next start shows what the last one saved.
    ProgramDriver again(exe_, folder);
    EXPECT_FALSE(again.AutomaticMode());
    EXPECT_EQ(again.FilesList(), filesBefore);
    EXPECT_TRUE(again.DeviceLog().empty());
}

TEST_F(ProgramTest, RefusedSaveShowsTheErrorBoxAndTheProgramStillEndsWithZero) {
    const std::wstring folder = NewFolder();
    ProgramDriver program(exe_, folder);
    // A folder where the file should be: the system refuses to write it.
    ASSERT_TRUE(CreateDirectoryW(program.SettingsPath().c_str(), nullptr));

    auto menuDone = program.SendAsync(program.TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
    HWND menu = program.WaitForPopupMenu();
    ASSERT_NE(menu, nullptr);
    program.ChoosePopupItem(menu, 2);  // "выход"
    const auto box = program.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Зорвель");
    EXPECT_TRUE(box->text.starts_with("Unable to write to ")) << box->text;
    EXPECT_TRUE(box->text.ends_with("window.ini.")) << box->text;
    EXPECT_TRUE(box->hasIcon) << "the stop icon";
    EXPECT_FALSE(program.ExitCode()) << "the shutdown waits for the box";
    ProgramDriver::CloseMessageBox(*box);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace
}  // namespace zorvel::testing
