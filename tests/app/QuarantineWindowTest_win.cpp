// The quarantine window of the real zorvel.exe, driven from outside as a user would: opened from the
// tray menu or a Device log line, rows read and selected as a screen reader does, its buttons and
// boxes answered; what comes back is read from the stick, the folder and the registry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/RemoteListView_win.h"
#include "tests/support/ShellLinkFile_win.h"
#include "tests/support/UserInput_win.h"

namespace zorvel::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const std::string kScript = "' the virus's script\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
const std::string kCmd = "C:\\windows\\system32\\cmd.exe";
constexpr int kWhere = 2;  // columns: when, what, where it was, size, state
constexpr int kState = 4;

std::string TextOf(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return Narrow(text);
}

// A stick as the virus leaves it: the user's folder and document hidden, a shortcut for each that
// starts the script in a hidden folder first.
struct Stick {
    char letter;
    std::string root() const { return std::string(1, letter) + ":\\"; }
    std::string links[2] = {};

    void Infect() {
        // Again and again: the virus hides what is there anew.
        for (const char* folder : {"Документы", "WindowsServices"}) {
            const std::string path = root() + folder;
            if (Exists(path)) SetFileAttributesW(Widen(path).c_str(), kHiddenSystem);
            else MakeFolder(path, kHiddenSystem);
        }
        const auto file = [&](const std::string& path, uint32_t attributes, const std::string& bytes) {
            if (Exists(path)) SetFileAttributesW(Widen(path).c_str(), attributes);
            else MakeFile(path, attributes, bytes);
        };
        file(root() + "Документы\\План.txt", 0, "plan");
        file(root() + "report.doc", FILE_ATTRIBUTE_HIDDEN, "the user's report");
        file(root() + "WindowsServices\\helper.vbs", kHiddenSystem, kScript);
        const std::string start = "/c start wscript /e:VBScript WindowsServices\\helper.vbs&start ";
        links[0] = MakeShellLink({kCmd, start + "explorer Документы&exit"}, root() + "Документы.lnk");
        links[1] = MakeShellLink({kCmd, start + "report.doc&exit"}, root() + "report.doc.lnk");
    }
};

// The program, and its quarantine window once the tray menu opened it.
class QuarantineWindowTest : public ::testing::Test {
protected:
    void StartProgram(const wchar_t* folderHint) {
        program_ = std::make_unique<ProgramDriver>(WinePathOfUnixPath(programPath), MakeScratchFolder(folderHint));
    }
    void StartProgramIn(const std::wstring& folder) {
        program_ = std::make_unique<ProgramDriver>(WinePathOfUnixPath(programPath), folder);
    }
    ProgramDriver& Program() { return *program_; }
    std::string Quarantine() const { return Narrow(program_->Folder()) + "\\quarantine"; }

    // Plugs the drive in (Automatic mode) and closes the report box, giving its text.
    std::string Recover(char letter) {
        auto answer = program_->Arrive(letter);
        const auto box = program_->WaitForMessageBox(60s);
        if (!box) return "(no report box)";
        ProgramDriver::CloseMessageBox(*box);
        answer.get();
        return box->text;
    }

    HWND OpenFromTheTray() {
        auto menuDone = program_->SendAsync(program_->TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
        HWND menu = program_->WaitForPopupMenu();
        if (!menu) return nullptr;
        program_->ChoosePopupItem(menu, 1);  // "карантин"
        menuDone.get();
        return WaitForWindow();
    }
    HWND WaitForWindow() {
        HWND window = nullptr;
        ProgramDriver::WaitUntil([&] {
            window = program_->FindTopLevel(L"TQuarantineForm");
            return ProgramDriver::IsVisible(window);
        });
        return window;
    }

    static HWND ListView(HWND window, int index) {
        HWND list = nullptr;
        for (int i = 0; i <= index; ++i) list = FindWindowExW(window, list, L"SysListView32", nullptr);
        return list;
    }
    static int RowOf(const RemoteListView& rows, const std::string& where) {
        for (int row = 0; row < rows.RowCount(); ++row)
            if (rows.Text(row, kWhere) == where) return row;
        return -1;
    }
    static std::vector<std::string> Column(const RemoteListView& rows, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < rows.RowCount(); ++row) cells.push_back(rows.Text(row, column));
        return cells;
    }

    // Presses a button of the window as a click would, without waiting for what it opens.
    static void Press(HWND window, const std::string& caption) {
        HWND button = FindWindowExW(window, nullptr, L"Button", Widen(caption).c_str());
        ASSERT_NE(button, nullptr) << caption;
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    // The program's next box (not the folder picker, which goes away on its own), answered; its text.
    std::optional<MessageBoxSeen> WaitForBox() const {
        std::optional<MessageBoxSeen> found;
        ProgramDriver::WaitUntil([&] {
            for (const MessageBoxSeen& box : program_->OpenMessageBoxes())
                if (box.caption == "Зорвель" && !box.text.empty()) found = box;
            return found.has_value();
        }, 30s);
        return found;
    }
    std::string Answer(bool yes) {
        const auto box = WaitForBox();
        if (!box) return "(no box)";
        ProgramDriver::AnswerMessageBox(*box, yes);
        return box->text;
    }
    std::string CloseBox() {
        const auto box = WaitForBox();
        if (!box) return "(no box)";
        ProgramDriver::CloseMessageBox(*box);
        return box->text;
    }
    // The system's folder picker, answered with a folder typed into its name box.
    bool PickFolder(const std::string& folder) {
        HWND picker = nullptr;
        ProgramDriver::WaitUntil([&] {
            for (const MessageBoxSeen& box : program_->OpenMessageBoxes()) {
                if (box.caption != "Зорвель") picker = box.window;
            }
            return picker != nullptr;
        }, 30s);
        if (!picker) return false;
        HWND edit = nullptr;
        EnumChildWindows(
            picker,
            [](HWND child, LPARAM found) {
                wchar_t className[32] = {};
                GetClassNameW(child, className, 32);
                if (lstrcmpiW(className, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&edit));
        if (!edit) return false;
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(folder).c_str()));
        PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    }

    std::vector<std::string> LogLinesWith(const std::string& words) const {
        std::vector<std::string> lines;
        for (const std::string& line : program_->DeviceLog())
            if (line.find(words) != std::string::npos) lines.push_back(line);
        return lines;
    }

    std::unique_ptr<ProgramDriver> program_;
};

// The whole way back: the cure takes the script and the shortcuts, the tray opens the window, and
// "Вернуть" puts a file and a shortcut back on the stick byte for byte and visible, the virus's
// folder made again; the file, remembered as the user's, stays at the stick's next infection; and
// the watch over the stick does not take what was put back for the virus.
TEST_F(QuarantineWindowTest, RestoresAFileAndAShortcutToTheStickAndTheFileStaysTheUsers) {
    EmptyDrive('E');
    Stick stick{'E'};
    stick.Infect();
    StartProgram(L"QuarantineWindowRestore");
    ASSERT_EQ(Recover('E'), "2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 1");
    ASSERT_FALSE(Exists("E:\\WindowsServices")) << "the emptied virus folder went";

    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr) << "no quarantine window from the tray";
    EXPECT_EQ(TextOf(window), "Карантин Зорвеля");
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() == 4; })) << rows.RowCount();
    const int script = RowOf(rows, "E:\\WindowsServices\\helper.vbs");
    const int shortcut = RowOf(rows, "E:\\Документы.lnk");
    ASSERT_GE(script, 0);
    ASSERT_GE(shortcut, 0);
    EXPECT_EQ(rows.Text(script, 1), "файл");
    EXPECT_EQ(rows.Text(shortcut, 1), "ярлык");
    EXPECT_GE(RowOf(rows, "E:\\WindowsServices"), 0) << "the removed folder is listed too";

    rows.Select({script, shortcut});
    Press(window, "Вернуть");
    EXPECT_THAT(CloseBox(), StartsWith("Возвращено: 2 из 2."));

    EXPECT_EQ(ReadFileBytes(L"E:\\WindowsServices\\helper.vbs"), kScript);
    EXPECT_EQ(Attributes("E:\\WindowsServices\\helper.vbs") & (kHiddenSystem | FILE_ATTRIBUTE_READONLY), 0u)
        << "normal attributes";
    EXPECT_EQ(Attributes("E:\\WindowsServices") & kHiddenSystem, 0u) << "the folder made again, visible";
    EXPECT_EQ(ReadFileBytes(L"E:\\Документы.lnk"), stick.links[0]);
    EXPECT_EQ(LogLinesWith("Возвращён из карантина").size(), 2u);
    EXPECT_NE(rows.Text(RowOf(rows, "E:\\Документы.lnk"), kState), rows.Text(RowOf(rows, "E:\\report.doc.lnk"), kState))
        << "the window shows the item's new state";

    // The watch's next looks see the restored shortcut and say nothing.
    Sleep(7000);
    EXPECT_TRUE(Program().OpenMessageBoxes().empty()) << "a restore is no re-infection";
    EXPECT_TRUE(LogLinesWith("снова заносит вирус").empty());

    // The stick is pulled out, infected on another PC, and comes back: the script is the user's
    // now, and stays.
    SendMessageW(window, WM_CLOSE, 0, 0);
    Program().Remove('E').get();
    ASSERT_TRUE(DeleteFileW(L"E:\\Документы.lnk"));
    stick.Infect();
    EXPECT_EQ(Recover('E'), "3 файлов найденно и востановленно!!!");
    EXPECT_EQ(ReadFileBytes(L"E:\\WindowsServices\\helper.vbs"), kScript);
    EXPECT_THAT(LogLinesWith("вы отметили его как свой"),
                ElementsAre(EndsWith(":Файл оставлен на диске, вы отметили его как свой: E:\\WindowsServices\\helper.vbs")));
}

// A double-click on the Device log's line about a file put in the quarantine opens the window with
// that item selected; one window, whichever way it is opened.
TEST_F(QuarantineWindowTest, ADoubleClickOnALogLineOpensTheWindowOnItsItem) {
    EmptyDrive('F');
    Stick stick{'F'};
    stick.Infect();
    StartProgram(L"QuarantineWindowLogLine");
    Recover('F');
    const std::vector<std::string> log = Program().DeviceLog();
    const auto line = std::find_if(log.begin(), log.end(),
                                   [](const std::string& text) { return text.ends_with(":Помещён в карантин: F:\\WindowsServices\\helper.vbs"); });
    ASSERT_NE(line, log.end());
    const int index = static_cast<int>(line - log.begin());

    HWND main = Program().MainWindow();
    SetForegroundWindow(main);
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return GetForegroundWindow() == main; }));
    HWND deviceLog = Program().ListBox(0);
    const int height = static_cast<int>(SendMessageW(deviceLog, LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageW(deviceLog, LB_GETTOPINDEX, 0, 0));
    POINT point{20, (index - top) * height + height / 2};
    MapWindowPoints(deviceLog, main, &point, 1);
    MouseClick(main, point);
    MouseClick(main, point);

    HWND window = WaitForWindow();
    ASSERT_NE(window, nullptr) << "no quarantine window from the double-click";
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.SelectedRows().size() == 1; }));
    EXPECT_EQ(rows.Text(rows.SelectedRows()[0], kWhere), "F:\\WindowsServices\\helper.vbs");

    ASSERT_EQ(OpenFromTheTray(), window) << "one window at a time";
}

// The window lists the records and looks at a run's bytes when its rows show, anew at each
// opening: a payload removed while the window was shut shows damaged at the next opening, and
// neither button puts anything back for it.
TEST_F(QuarantineWindowTest, APayloadRemovedAfterAnOpeningShowsDamagedAtTheNextAndStaysOut) {
    EmptyDrive('E');
    Stick stick{'E'};
    stick.Infect();
    StartProgram(L"QuarantineWindowDamagedBytes");
    Recover('E');
    const std::vector<std::string> runs = QuarantineRuns(Quarantine());
    ASSERT_EQ(runs.size(), 1u);
    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr);
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() == 4; })) << rows.RowCount();
    const int script = RowOf(rows, "E:\\WindowsServices\\helper.vbs");
    ASSERT_GE(script, 0);
    EXPECT_EQ(rows.Text(script, kState), "в карантине");

    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(DeleteFileW(Widen(Quarantine() + "\\" + runs[0] + "\\payload-1.bin").c_str()));
    ASSERT_EQ(OpenFromTheTray(), window);
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() == 4; })) << rows.RowCount();
    EXPECT_EQ(rows.Text(script, kState), "повреждён: нет файла payload-1.bin");
    EXPECT_EQ(rows.Text(RowOf(rows, "E:\\Документы.lnk"), kState), "в карантине") << "the shortcuts' bytes are there";

    rows.Select({script});
    Press(window, "Вернуть");
    const std::string told = CloseBox();
    EXPECT_THAT(told, HasSubstr("Этого не вернуть"));
    EXPECT_THAT(told, HasSubstr("повреждён"));
    const std::wstring folder = MakeScratchFolder(L"DamagedInto");
    rows.Select({script});
    Press(window, "Вернуть в папку…");
    ASSERT_TRUE(PickFolder(Narrow(folder))) << "no folder picker";
    const std::string summary = CloseBox();
    EXPECT_THAT(summary, StartsWith("Возвращено: 0 из 1."));
    EXPECT_THAT(summary, HasSubstr("повреждён"));
    EXPECT_FALSE(Exists("E:\\WindowsServices\\helper.vbs"));
    EXPECT_FALSE(Exists(Narrow(folder) + "\\helper.vbs"));
    EXPECT_TRUE(LogLinesWith("Возвращён из карантина").empty());
}

// The stick's folder that a file was taken from has since become a link to a folder of the PC
// (its Startup folder, say): "Вернуть" writes nothing there, and says why.
TEST_F(QuarantineWindowTest, ARestoreWritesNothingThroughAFolderThatBecameALink) {
    EmptyDrive('F');
    Stick stick{'F'};
    stick.Infect();
    StartProgram(L"QuarantineWindowLinkedFolder");
    ASSERT_EQ(Recover('F'), "2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 1");
    ASSERT_FALSE(Exists("F:\\WindowsServices"));
    const std::string pcFolder = Narrow(MakeScratchFolder(L"PcStartup"));
    DriveLinks links('F');
    links.Make("WindowsServices", pcFolder);

    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr) << "no quarantine window from the tray";
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() == 4; })) << rows.RowCount();
    const int script = RowOf(rows, "F:\\WindowsServices\\helper.vbs");
    ASSERT_GE(script, 0);
    rows.Select({script});
    Press(window, "Вернуть");
    const std::string summary = CloseBox();
    EXPECT_THAT(summary, StartsWith("Возвращено: 0 из 1."));
    EXPECT_THAT(summary, HasSubstr("папка F:\\WindowsServices ведёт за пределы диска: туда ничего не записано"));
    EXPECT_THAT(ListNames(pcFolder), ::testing::IsEmpty()) << "nothing written into the PC's folder";
    EXPECT_TRUE(LogLinesWith("Возвращён из карантина").empty());
}

// With the stick gone, the window says which stick to plug in and restores into a folder the user
// picks instead; a name taken there is never overwritten.
TEST_F(QuarantineWindowTest, WithTheStickGoneRestoresIntoAFolderWithoutOverwriting) {
    EmptyDrive('G');
    Stick stick{'G'};
    stick.Infect();
    StartProgram(L"QuarantineWindowFolder");
    Recover('G');
    const std::wstring target = MakeScratchFolder(L"RestoredHere");
    WriteFileBytes(target + L"\\helper.vbs", "a file of the user's");

    PulledDrive drive('G');
    drive.Pull();
    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr);
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() > 0; }));
    const int script = RowOf(rows, "G:\\WindowsServices\\helper.vbs");
    ASSERT_GE(script, 0);
    rows.Select({script});
    Press(window, "Вернуть");
    const std::string plugIn = Answer(true);
    EXPECT_THAT(plugIn, HasSubstr("ничего не возвращено"));
    EXPECT_THAT(plugIn, HasSubstr("G:"));
    ASSERT_TRUE(PickFolder(Narrow(target))) << "no folder picker";
    const std::string summary = CloseBox();
    EXPECT_THAT(summary, StartsWith("Возвращено: 1 из 1."));

    EXPECT_EQ(ReadFileBytes(target + L"\\helper.vbs"), "a file of the user's") << "never overwritten";
    EXPECT_EQ(ReadFileBytes(target + L"\\helper (из карантина).vbs"), kScript);
    EXPECT_THAT(summary, HasSubstr("занято"));
}

// Deleting one shortcut of a run leaves its neighbours' bytes where the record says; deleting the
// rest takes the run's folder with it.
TEST_F(QuarantineWindowTest, DeletesOneShortcutThenTheWholeRun) {
    EmptyDrive('H');
    Stick stick{'H'};
    stick.Infect();
    StartProgram(L"QuarantineWindowDelete");
    Recover('H');
    const std::vector<std::string> runs = QuarantineRuns(Quarantine());
    ASSERT_EQ(runs.size(), 1u);
    const std::wstring bundle = Widen(Quarantine() + "\\" + runs[0] + "\\shortcuts.bin");
    const std::string before = ReadFileBytes(bundle);
    ASSERT_EQ(before.size(), stick.links[0].size() + stick.links[1].size());
    const size_t deleted = before.find(stick.links[0]);
    const size_t neighbour = before.find(stick.links[1]);
    ASSERT_NE(deleted, std::string::npos);
    ASSERT_NE(neighbour, std::string::npos);

    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr);
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() == 4; }));
    rows.Select({RowOf(rows, "H:\\Документы.lnk")});
    Press(window, "Удалить навсегда");
    EXPECT_THAT(Answer(false), HasSubstr("Удалить навсегда выбранное (1)?"));
    EXPECT_EQ(ReadFileBytes(bundle), before) << "No deletes nothing";
    Press(window, "Удалить навсегда");
    Answer(true);
    EXPECT_THAT(CloseBox(), StartsWith("Удалено навсегда: 1 из 1."));
    const std::string after = ReadFileBytes(bundle);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(deleted, stick.links[0].size()), std::string(stick.links[0].size(), '\0'));
    EXPECT_EQ(after.substr(neighbour, stick.links[1].size()), stick.links[1]) << "the neighbour's bytes untouched";
    EXPECT_THAT(LogLinesWith("Удалён из карантина навсегда"), ElementsAre(EndsWith("H:\\Документы.lnk")));

    std::vector<int> all(static_cast<size_t>(rows.RowCount()));
    for (int row = 0; row < rows.RowCount(); ++row) all[static_cast<size_t>(row)] = row;
    rows.Select(all);
    Press(window, "Удалить навсегда");
    Answer(true);
    CloseBox();
    EXPECT_TRUE(QuarantineRuns(Quarantine()).empty()) << "the run went with its folder";
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() == 0; }));
}

// A start-up value of the PC, taken with the user's yes, goes back under its key with its name,
// type and data.
TEST_F(QuarantineWindowTest, RestoresAStartUpValue) {
    const std::wstring folder = MakeScratchFolder(L"QuarantineWindowValue");
    const std::string run = "2026-12-01 10-00-00 _";
    CreateDirectoryW((folder + L"\\quarantine").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\quarantine\\" + Widen(run)).c_str(), nullptr);
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::string data = "wscript.exe //B \"%APPDATA%\\helper.vbs\"";
    WriteFileBytes(folder + L"\\quarantine\\" + Widen(run) + L"\\record.txt",
                   "2026-12-01 10:00:00\tавтозапуск\tHKCU\\" + key + "\tZorvelTestHelper\tREG_EXPAND_SZ\t" + data +
                       "\tудалён; вернуть: reg add ...\r\n");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, Widen(key).c_str(), L"ZorvelTestHelper");
    StartProgramIn(folder);

    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr);
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() == 1; }));
    EXPECT_EQ(rows.Text(0, 1), "автозапуск");
    rows.Select({0});
    Press(window, "Вернуть");
    EXPECT_THAT(CloseBox(), StartsWith("Возвращено: 1 из 1."));

    wchar_t value[512] = {};
    DWORD bytes = sizeof value;
    DWORD type = 0;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, Widen(key).c_str(), L"ZorvelTestHelper", RRF_RT_ANY | RRF_NOEXPAND, &type,
                           value, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(Narrow(value), data);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, Widen(key).c_str(), L"ZorvelTestHelper");
}

// A local date `days` before today in a run folder's name, "YYYY-MM-DD 10-00-00 E".
std::string RunNameDaysAgo(int days) {
    const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60;
    std::tm local{};
    localtime_s(&local, &then);
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d 10-00-00 E", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return name;
}

// first-seen.txt's line of the purge's last pass, that many days ago at that tick count.
std::string LastPassLine(int daysAgo, uint64_t tickMs) {
    return "последний проход\t" + RunNameDaysAgo(daysAgo).substr(0, 10) + "\t" + std::to_string(tickMs) + "\r\n";
}

// At start-up, runs kept more than 90 days go and the log says how many; a younger run stays. A run
// whose record is damaged lists what can be read (the window's own tests check the words it says
// about the rest: its label is painted, not a window that can be read from outside).
TEST_F(QuarantineWindowTest, OldRunsGoAtStartUpAndADamagedRecordListsWhatItCan) {
    const std::wstring folder = MakeScratchFolder(L"QuarantineWindowOld");
    const std::wstring quarantine = folder + L"\\quarantine";
    CreateDirectoryW(quarantine.c_str(), nullptr);
    const std::string old = RunNameDaysAgo(91);
    const std::string young = RunNameDaysAgo(89);
    std::string firstSeen = LastPassLine(0, GetTickCount64());
    for (const std::string& run : {old, young}) {
        CreateDirectoryW((quarantine + L"\\" + Widen(run)).c_str(), nullptr);
        WriteFileBytes(quarantine + L"\\" + Widen(run) + L"\\payload-1.bin", kScript);
        firstSeen += run.substr(0, 10) + "\t" + run + "\r\n";  // the program saw each the day it was made
    }
    WriteFileBytes(quarantine + L"\\first-seen.txt", firstSeen);
    const std::string item = "2026-01-01 10:00:00\tфайл\tE:\\x.vbs\tpayload-1.bin\tярлык E:\\a.lnk\r\n";
    WriteFileBytes(quarantine + L"\\" + Widen(old) + L"\\record.txt", item);
    // The young run's record: one good line, then junk, then a line cut short.
    WriteFileBytes(quarantine + L"\\" + Widen(young) + L"\\record.txt",
                   item + std::string("\x01\xff junk\tjunk\r\n", 14) + "2026-01-01 10:00:01\tфайл\tE:\\y.vbs\tpay");

    StartProgramIn(folder);
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return !LogLinesWith("старше 90 дней").empty(); }, 15s));
    EXPECT_THAT(LogLinesWith("старше 90 дней"), ElementsAre(EndsWith(": 1")));
    EXPECT_THAT(ListNames(Narrow(quarantine)), ElementsAre(young, "first-seen.txt"));

    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr);
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return rows.RowCount() >= 1; }));
    EXPECT_THAT(Column(rows, kWhere), Contains("E:\\x.vbs"));
}

// The purge's last pass was 300 days ago by the calendar, but the system has run only moments since:
// the clock jumped forward. At start-up nothing goes, the log says why once, and the run is as old
// as it was at that pass.
TEST_F(QuarantineWindowTest, AClockThatJumpedForwardRemovesNothingAtStartUp) {
    const std::wstring folder = MakeScratchFolder(L"QuarantineWindowClockJump");
    const std::wstring quarantine = folder + L"\\quarantine";
    CreateDirectoryW(quarantine.c_str(), nullptr);
    const std::string run = RunNameDaysAgo(300);
    CreateDirectoryW((quarantine + L"\\" + Widen(run)).c_str(), nullptr);
    WriteFileBytes(quarantine + L"\\" + Widen(run) + L"\\payload-1.bin", kScript);
    WriteFileBytes(quarantine + L"\\first-seen.txt",
                   LastPassLine(300, GetTickCount64()) + run.substr(0, 10) + "\t" + run + "\r\n");

    StartProgramIn(folder);
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return !LogLinesWith("Часы компьютера").empty(); }, 15s));
    EXPECT_THAT(LogLinesWith("Часы компьютера"),
                ElementsAre(EndsWith(":Часы компьютера скачком ушли вперёд, с " + run.substr(0, 10) + " на " +
                                     RunNameDaysAgo(0).substr(0, 10) + ": этот скачок не засчитан, из карантина ничего не удалено")));
    EXPECT_THAT(LogLinesWith("старше 90 дней"), ::testing::IsEmpty());
    EXPECT_THAT(ListNames(Narrow(quarantine)), ElementsAre(run, "first-seen.txt"));
    EXPECT_THAT(ReadFileBytes(quarantine + L"\\first-seen.txt"), HasSubstr(RunNameDaysAgo(0).substr(0, 10) + "\t" + run + "\r\n"));
}

// A stick recovered while the window is open: its rows show at once, the user's selection stays.
TEST_F(QuarantineWindowTest, ARunMadeWhileTheWindowIsOpenShowsAndTheSelectionStays) {
    Stick first{'E'};
    Stick second{'F'};
    EmptyDrive('E');
    EmptyDrive('F');
    first.Infect();
    second.Infect();
    StartProgram(L"QuarantineWindowKeepsUp");
    ASSERT_THAT(Recover('E'), HasSubstr("Помещено в карантин файлов вируса: 1"));
    HWND window = OpenFromTheTray();
    ASSERT_NE(window, nullptr);
    RemoteListView rows(ListView(window, 0));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return RowOf(rows, "E:\\WindowsServices\\helper.vbs") >= 0; }));
    const int before = rows.RowCount();
    rows.Select({RowOf(rows, "E:\\WindowsServices\\helper.vbs")});

    ASSERT_THAT(Recover('F'), HasSubstr("Помещено в карантин файлов вируса: 1"));

    EXPECT_EQ(rows.RowCount(), 2 * before);
    EXPECT_GE(RowOf(rows, "F:\\WindowsServices\\helper.vbs"), 0);
    const std::vector<int> selected = rows.SelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(rows.Text(selected[0], kWhere), "E:\\WindowsServices\\helper.vbs");
}

}  // namespace
}  // namespace zorvel::testing
