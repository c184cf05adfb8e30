// The real zorvel.exe in the language of its Wine session: the same recovery of an infected stick,
// the tray menu and the quarantine window, read as a user sees them. The suite runs once in a
// Russian session and once in an English one (the locale the test's CTest entry gives it).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/RemoteListView_win.h"
#include "tests/support/Screen_win.h"
#include "tests/support/ShellLinkFile_win.h"

namespace zorvel::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;

constexpr uint32_t kHidden = FILE_ATTRIBUTE_HIDDEN;
constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// What the program says in one language, word for word; the Russian is the program's as it always was.
struct Words {
    const char* key;
    LANGID uiLanguage;
    const char* title;
    const char* driveAdded;
    const char* quarantined;
    const char* report;
    const char* summary;
    const char* driveRemoved;
    const char* driveLetter;
    std::vector<std::string> menu;
    const char* quarantineCaption;
    std::vector<std::string> columns;
    std::vector<std::string> buttons;  // the quarantine window's, in their order
};

const Words kRussian{
    "ru", 0x0419, "Зорвель", ":Добавлен логический диск.", ":Помещён в карантин: E:\\helper.vbs",
    "2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 1",
    "  *   *   *  \r2 файлов найденно и востановленно!!!\r  *   *   *  ", ":Удален логический диск.",
    "                 Буква диска: E", {"инрформация", "карантин", "выход"}, "Карантин Зорвеля",
    {"Когда", "Что", "Где был", "Размер", "Состояние"},
    {"Вернуть", "Вернуть в папку…", "Удалить навсегда", "Запомнить файл как мой: больше не забирать",
     "Забыть мои файлы"}};

const Words kEnglish{
    "en", 0x0409, "Zorvel", ":Logical drive added.", ":Quarantined: E:\\helper.vbs",
    "2 files found and restored\r\nVirus files quarantined: 1",
    "  *   *   *  \r2 files found and restored\r  *   *   *  ", ":Logical drive removed.",
    "                 Drive letter: E", {"Information", "Quarantine", "Exit"}, "Zorvel quarantine",
    {"When", "What", "Where it was", "Size", "State"},
    {"Put back", "Put back into folder…", "Delete for good", "Remember the file as mine: do not take it again",
     "Forget my files"}};

const Words& SessionWords() { return sessionLanguage == "en" ? kEnglish : kRussian; }

std::string TextOf(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return Narrow(text);
}

// The user's folder and document hidden, a shortcut for each that starts the hidden script in the
// root first: names the user gave, in Latin letters, so that only the program's words are in a
// language.
void InfectStick(char letter) {
    const std::string root = std::string(1, letter) + ":\\";
    EmptyDrive(letter);
    MakeFolder(root + "Photos", kHiddenSystem);
    MakeFile(root + "report.doc", kHidden, "the user's report");
    MakeFile(root + "helper.vbs", kHiddenSystem, "' the virus's script\r\n");
    const std::string start = "/c start wscript /e:VBScript helper.vbs&start ";
    MakeShellLink({"C:\\windows\\system32\\cmd.exe", start + "explorer Photos&exit"}, root + "Photos.lnk");
    MakeShellLink({"C:\\windows\\system32\\cmd.exe", start + "report.doc&exit"}, root + "report.doc.lnk");
}

// A popup menu's pixels as the screen shows them, once it has had the time to paint.
Pixels MenuPixels(HWND menuWindow) {
    Sleep(300);
    RECT place{};
    GetWindowRect(menuWindow, &place);
    return CaptureScreen().Crop(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

// Wine keeps a menu's items in its own process, out of another's reach: the program's tray menu is
// read as the screen shows it, against a menu of the expected captions that this process opens at
// the same place and the system draws the same way.
Pixels ExpectedMenu(const std::vector<std::string>& captions, POINT at) {
    std::thread owner([&] {
        const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        const HMENU menu = CreatePopupMenu();
        for (size_t i = 0; i < captions.size(); ++i)
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), Widen(captions[i]).c_str());
        SetForegroundWindow(window);
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, at.x, at.y, window, nullptr);
        DestroyMenu(menu);
        DestroyWindow(window);
    });
    HWND shown = nullptr;
    ProgramDriver::WaitUntil([&] {
        for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
             menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(menu, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(menu)) shown = menu;
        }
        return shown != nullptr;
    });
    Pixels pixels = shown ? MenuPixels(shown) : Pixels();
    if (shown) PostMessageW(shown, WM_KEYDOWN, VK_ESCAPE, 0);
    owner.join();
    return pixels;
}

std::vector<std::string> ButtonCaptions(HWND window) {
    std::vector<std::string> captions;
    for (HWND button = FindWindowExW(window, nullptr, L"Button", nullptr); button;
         button = FindWindowExW(window, button, L"Button", nullptr))
        captions.push_back(TextOf(button));
    return captions;
}

// The words of the other language, where the program's own texts must have none: any Cyrillic
// letter in an English session; in a Russian one, a Latin word other than the names it has always
// shown (the prompt's and the info window's "Kalmet", "Info"), a drive's letter and the user's paths.
std::vector<std::string> ForeignWords(const std::string& text, const std::string& language) {
    std::vector<std::string> foreign;
    const std::wstring wide = Widen(text);
    std::wstring word;
    bool inPath = false;
    const auto endWord = [&] {
        const bool driveLetter = word.size() == 1 && word[0] >= L'A' && word[0] <= L'Z';
        if (!word.empty() && !inPath && !driveLetter && word != L"Kalmet" && word != L"Info")
            foreign.push_back(Narrow(word));
        word.clear();
    };
    for (size_t i = 0; i < wide.size(); ++i) {
        const wchar_t c = wide[i];
        if (i + 1 < wide.size() && c >= L'A' && c <= L'Z' && wide[i + 1] == L':' &&
            (i + 2 == wide.size() || wide[i + 2] == L'\\'))
            inPath = true;
        if (c == L' ' || c == L'\r' || c == L'\n') {
            endWord();
            inPath = false;
            continue;
        }
        const bool cyrillic = c >= 0x0400 && c <= 0x04FF;
        const bool latin = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
        if (language == "en" ? cyrillic : latin) {
            word += c;
        } else {
            endWord();
        }
    }
    endWord();
    return foreign;
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sessionLanguage == "ru" || sessionLanguage == "en") << "the suite takes ru or en after the program";
        // The session's locale reached this process, and so the program it starts.
        ASSERT_EQ(GetUserDefaultUILanguage(), SessionWords().uiLanguage);
    }
};

TEST_F(LanguageTest, ARecoveryTheTrayMenuAndTheQuarantineWindowSpeakTheSessionsLanguage) {
    const Words& words = SessionWords();
    InfectStick('E');
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"Language"));
    std::vector<std::string> seen;  // every text of the program's that the test reads

    seen.push_back(TextOf(program.MainWindow()));
    EXPECT_EQ(seen.back(), words.title);
    ASSERT_TRUE(program.AutomaticMode());
    auto arrival = program.Arrive('E');
    const auto box = program.WaitForMessageBox(60s);
    ASSERT_TRUE(box);
    ProgramDriver::CloseMessageBox(*box);
    arrival.get();
    EXPECT_EQ(box->text, words.report);
    EXPECT_EQ(box->caption, words.title);
    seen.insert(seen.end(), {box->text, box->caption});

    program.Remove('E').get();
    const std::vector<std::string> log = program.DeviceLog();
    ASSERT_EQ(log.size(), 5u) << (log.empty() ? "" : log.back());
    EXPECT_THAT(log[0], EndsWith(words.driveAdded));
    EXPECT_EQ(log[1], "                E:\\");
    EXPECT_THAT(log[2], EndsWith(words.quarantined));
    EXPECT_THAT(log[3], EndsWith(words.driveRemoved));
    EXPECT_EQ(log[4], words.driveLetter);
    EXPECT_THAT(program.FilesList(), Contains(words.summary));
    seen.insert(seen.end(), log.begin(), log.end());
    seen.push_back(program.FilesList().back());

    auto menuDone = program.SendAsync(program.TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
    const HWND menu = program.WaitForPopupMenu();
    ASSERT_NE(menu, nullptr);
    const Pixels menuShown = MenuPixels(menu);
    RECT menuPlace{};
    GetWindowRect(menu, &menuPlace);
    program.ChoosePopupItem(menu, 1);  // the quarantine
    menuDone.get();

    HWND window = nullptr;
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] {
        window = program.FindTopLevel(L"TQuarantineForm");
        return ProgramDriver::IsVisible(window);
    }));
    seen.push_back(TextOf(window));
    EXPECT_EQ(seen.back(), words.quarantineCaption);
    const RemoteListView rows(FindWindowExW(window, nullptr, L"SysListView32", nullptr));
    std::vector<std::string> columns;
    for (int column = 0; column < rows.ColumnCount(); ++column) columns.push_back(rows.ColumnTitle(column));
    EXPECT_THAT(columns, ElementsAreArray(words.columns));
    const std::vector<std::string> buttons = ButtonCaptions(window);
    EXPECT_THAT(buttons, ElementsAreArray(words.buttons));
    seen.insert(seen.end(), columns.begin(), columns.end());
    seen.insert(seen.end(), buttons.begin(), buttons.end());
    // Every row's kind and state, the script and both shortcuts among them.
    ASSERT_EQ(rows.RowCount(), 3);
    for (int row = 0; row < rows.RowCount(); ++row) {
        seen.push_back(rows.Text(row, 1));
        seen.push_back(rows.Text(row, 4));
    }
    seen.push_back(TextOf(program.Prompt()));
    seen.push_back(TextOf(program.Info()));

    const Pixels menuExpected = ExpectedMenu(words.menu, {menuPlace.left, menuPlace.top});
    ASSERT_FALSE(menuExpected.Empty()) << "the expected menu did not open";
    ASSERT_EQ(menuShown.Width(), menuExpected.Width()) << SaveForLooking(menuShown, "tray-menu");
    ASSERT_EQ(menuShown.Height(), menuExpected.Height()) << SaveForLooking(menuShown, "tray-menu");
    const std::string differences =
        Differences(menuShown, 0, 0, menuExpected, {0, 0, menuExpected.Width(), menuExpected.Height()});
    EXPECT_EQ(differences, "") << SaveForLooking(menuShown, "tray-menu") << " "
                               << SaveForLooking(menuExpected, "tray-menu-expected");
    seen.insert(seen.end(), words.menu.begin(), words.menu.end());

    for (const std::string& text : seen) {
        EXPECT_THAT(ForeignWords(text, words.key), ::testing::IsEmpty()) << text;
    }
}

// window.ini's key overrides the session's language, and the save keeps it as the user wrote it;
// a value the program does not know leaves the choice to Windows.
TEST_F(LanguageTest, WindowIniChoosesTheLanguageAndTheSaveKeepsItsKey) {
    const Words& other = sessionLanguage == "en" ? kRussian : kEnglish;
    const struct {
        std::string file;
        const Words& speaks;
    } cases[] = {
        {"[tools]\r\nlanguage=" + std::string(other.key) + "\r\ncheck=0\r\n", other},
        {"[tools]\r\nlanguage=fr\r\ncheck=0\r\n", SessionWords()},
    };
    for (const auto& c : cases) {
        EmptyDrive('E');
        const std::wstring folder = MakeScratchFolder(L"LanguageKey");
        WriteFileBytes(folder + L"\\window.ini", c.file);
        ProgramDriver program(WinePathOfUnixPath(programPath), folder);
        EXPECT_EQ(TextOf(program.MainWindow()), c.speaks.title) << c.file;
        program.Arrive('E').get();  // not in Automatic mode: the prompt asks, nothing is restored
        const std::vector<std::string> log = program.DeviceLog();
        ASSERT_FALSE(log.empty()) << c.file;
        EXPECT_THAT(log[0], EndsWith(c.speaks.driveAdded)) << c.file;

        auto menuDone = program.SendAsync(program.TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
        const HWND menu = program.WaitForPopupMenu();
        ASSERT_NE(menu, nullptr);
        program.ChoosePopupItem(menu, 2);  // exit, which saves
        ASSERT_TRUE(program.WaitForExit()) << c.file;
        EXPECT_EQ(ReadFileBytes(program.SettingsPath()), c.file) << "nothing the run changed, the key untouched";
    }
}

}  // namespace
}  // namespace zorvel::testing
