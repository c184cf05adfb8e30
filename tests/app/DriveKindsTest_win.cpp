// Which drives the real zorvel.exe checks: a stick already in when it starts is handled as if it
// had just arrived; a network drive, a substituted folder and the Windows disk are never touched,
// also when a stick's letter comes back as one of them while the prompt for the stick is open.
// The session's test drives are removable, its network drive is a network one (tools/wine-session).

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::testing {
namespace {

using namespace std::chrono_literals;

const std::string kStars = "  *   *   *  ";
std::string Summary(int count) {
    return kStars + "\r" + std::to_string(count) + " файлов найденно и востановленно!!!\r" + kStars;
}
std::string Message(int count) { return std::to_string(count) + " файлов найденно и востановленно!!!"; }

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// Wine reports the archive attribute on every file whatever was set, so it is left out here.
constexpr uint32_t kUsersMask = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
constexpr POINT kPromptButton{100, 66};

std::string Root(char letter) { return std::string(1, letter) + ":\\"; }

std::future<LRESULT> ClickAt(ProgramDriver& program, HWND window, int x, int y) {
    program.SendAsync(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)).get();
    return program.SendAsync(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::wstring NewFolder() {
    return MakeScratchFolder(Widen(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// An infected stick: a folder and a file hidden by the virus, its shortcut in the folder's place.
void FillInfected(char letter) {
    EmptyDrive(letter);
    MakeFolder(Root(letter) + "Документы", kHiddenSystem);
    MakeFile(Root(letter) + "Документы.lnk", 0, "data");
    MakeFile(Root(letter) + "photo.jpg", kHiddenSystem, "jpeg");
}

void ExpectRestored(char letter) {
    EXPECT_FALSE(Exists(Root(letter) + "Документы.lnk"));
    EXPECT_EQ(Attributes(Root(letter) + "Документы") & kUsersMask, 0u);
    EXPECT_EQ(Attributes(Root(letter) + "photo.jpg") & kUsersMask, 0u);
}

// Two sticks in at the start, in Automatic mode: each is handled as an arrival, in the order of
// the letters, the second inside the first one's report box, as two arrivals would be.
TEST(AttachedSticks, AreRestoredOnceTheMainWindowShowsInAutomaticMode) {
    const char first = TestDrive(0);
    const char second = TestDrive(1);
    FillInfected(first);
    EmptyDrive(second);
    MakeFile(Root(second) + "notes.txt", FILE_ATTRIBUTE_HIDDEN, "text");
    PulledDrive third(TestDrive(2));
    PulledDrive fourth(TestDrive(3));
    third.Pull();
    fourth.Pull();

    ProgramDriver program(WinePathOfUnixPath(programPath), NewFolder(), L"", TestDrivesAtStart::pluggedIn);
    ASSERT_TRUE(program.AutomaticMode());
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return program.OpenMessageBoxes().size() == 2; }, 30s));
    EXPECT_TRUE(ProgramDriver::IsVisible(program.MainWindow()));
    EXPECT_FALSE(ProgramDriver::IsVisible(program.Prompt()));

    ExpectRestored(first);
    EXPECT_EQ(Attributes(Root(second) + "notes.txt") & kUsersMask, 0u);
    const auto log = program.DeviceLog();
    ASSERT_GE(log.size(), 4u);
    EXPECT_TRUE(log[0].ends_with(":Добавлен логический диск.")) << log[0];
    EXPECT_EQ(log[1], std::string(16, ' ') + Root(first));
    EXPECT_TRUE(log.end()[-2].ends_with(":Добавлен логический диск.")) << log.end()[-2];
    EXPECT_EQ(log.back(), std::string(16, ' ') + Root(second));
    const auto files = program.FilesList();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[2], Summary(2));
    EXPECT_EQ(files[3], Root(second) + "notes.txt");
    EXPECT_EQ(files[4], Summary(1));

    // The later stick's box is on top: closing it ends the nested arrival, then the first.
    std::vector<std::string> texts;
    while (auto box = program.WaitForMessageBox(2s)) {
        texts.push_back(box->text);
        ProgramDriver::CloseMessageBox(*box);
        ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return !IsWindow(box->window) || !IsWindowVisible(box->window); }));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{Message(1), Message(2)}));
}

TEST(AttachedSticks, AreOfferedInThePromptWithAutomaticModeOff) {
    const char stick = TestDrive(0);
    FillInfected(stick);
    PulledDrive others[] = {PulledDrive(TestDrive(1)), PulledDrive(TestDrive(2)), PulledDrive(TestDrive(3))};
    for (PulledDrive& other : others) other.Pull();
    const std::wstring folder = NewFolder();
    WriteFileBytes(folder + L"\\window.ini", "[tools]\r\ncheck=0\r\n");

    ProgramDriver program(WinePathOfUnixPath(programPath), folder, L"", TestDrivesAtStart::pluggedIn);
    ASSERT_FALSE(program.AutomaticMode());
    HWND prompt = program.Prompt();
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return ProgramDriver::IsVisible(prompt); }));
    const auto log = program.DeviceLog();
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[1], std::string(16, ' ') + Root(stick));
    EXPECT_TRUE(Attributes(Root(stick) + "photo.jpg") & FILE_ATTRIBUTE_HIDDEN) << "nothing touched before the click";
    EXPECT_TRUE(program.OpenMessageBoxes().empty());

    auto click = ClickAt(program, prompt, kPromptButton.x, kPromptButton.y);
    const auto box = program.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, Message(2));
    ExpectRestored(stick);
    ProgramDriver::CloseMessageBox(*box);
    click.get();
}

// What people keep at the top of a share, a profile folder or C:\: their shortcuts, hidden
// system files (desktop.ini) and hidden folders (AppData).
struct UsersRoot {
    std::string root;
    std::string shortcut = root + "Отчёты.lnk";
    std::string hiddenFile = root + "desktop.ini";
    std::string hiddenFolder = root + "AppData-zorvel-test";

    void Fill() const {
        MakeFile(shortcut, 0, "shortcut");
        MakeFile(hiddenFile, kHiddenSystem, "[.ShellClassInfo]");
        MakeFolder(hiddenFolder, FILE_ATTRIBUTE_HIDDEN);
    }
    void ExpectUntouched() const {
        EXPECT_TRUE(Exists(shortcut)) << shortcut;
        EXPECT_EQ(Attributes(hiddenFile) & kUsersMask, kHiddenSystem) << hiddenFile;
        EXPECT_EQ(Attributes(hiddenFolder) & kUsersMask, static_cast<uint32_t>(FILE_ATTRIBUTE_HIDDEN)) << hiddenFolder;
    }
    void Remove() const {
        for (const std::string& file : {shortcut, hiddenFile}) {
            SetFileAttributesW(LongPath(file).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(LongPath(file).c_str());
        }
        SetFileAttributesW(LongPath(hiddenFolder).c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(LongPath(hiddenFolder).c_str());
    }
};

// A letter that stands for a folder, as "subst S: folder" makes it, for the length of a test. The
// target is given as the system keeps it ("\??\C:\folder"): Wine refuses the plain form on a
// test drive's letter (ERROR_MORE_DATA).
class SubstitutedDrive {
public:
    SubstitutedDrive(char letter, const std::wstring& folder)
        : device_{static_cast<wchar_t>(letter), L':'}, target_(L"\\??\\" + folder) {
        if (!DefineDosDeviceW(DDD_RAW_TARGET_PATH, device_.c_str(), target_.c_str())) {
            throw std::runtime_error("DefineDosDeviceW failed: " + std::to_string(GetLastError()));
        }
    }
    ~SubstitutedDrive() {
        DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_RAW_TARGET_PATH | DDD_EXACT_MATCH_ON_REMOVE, device_.c_str(),
                         target_.c_str());
    }
    SubstitutedDrive(const SubstitutedDrive&) = delete;
    SubstitutedDrive& operator=(const SubstitutedDrive&) = delete;

private:
    std::wstring device_;
    std::wstring target_;
};

TEST(DrivesThatAreNotSticks, ArrivalsInAutomaticModeLeaveTheirRootsAsTheyWere) {
    const char network = NetworkDrive();
    const char substituted = 'S';
    const std::wstring folder = NewFolder();
    const std::wstring profile = folder + L"\\profile";
    ASSERT_TRUE(CreateDirectoryW(profile.c_str(), nullptr));
    const SubstitutedDrive subst(substituted, profile);
    // Wine follows no substituted letter into its folder: that one is filled where it is.
    const struct {
        char letter;
        std::string root;
        const char* reason;
    } drives[] = {{network, Root(network), "Сетевой диск: не проверяется"},
                  {substituted, Narrow(profile) + "\\", "Папка, подключённая как диск: не проверяется"},
                  {'C', Root('C'), "Диск с Windows: не проверяется"}};
    EmptyDrive(network);
    std::vector<UsersRoot> roots;
    for (const auto& drive : drives) roots.push_back(UsersRoot{drive.root});
    struct CleanUp {
        std::vector<UsersRoot>& roots;
        ~CleanUp() {
            for (const UsersRoot& root : roots) root.Remove();
        }
    } cleanUp{roots};
    for (const UsersRoot& root : roots) root.Fill();

    ProgramDriver program(WinePathOfUnixPath(programPath), folder);
    ASSERT_TRUE(program.AutomaticMode());
    for (const auto& drive : drives) {
        SCOPED_TRACE(std::string(1, drive.letter));
        auto answer = program.Arrive(drive.letter);
        // A box would keep the notice waiting.
        const bool answered = answer.wait_for(10s) == std::future_status::ready;
        std::string boxes;
        for (const MessageBoxSeen& box : program.OpenMessageBoxes()) {
            boxes += " \"" + box.text + "\"";
            ProgramDriver::CloseMessageBox(box);
        }
        ASSERT_TRUE(answered) << "a box opened:" << boxes << ::testing::PrintToString(program.DeviceLog());
        const auto log = program.DeviceLog();
        ASSERT_GE(log.size(), 3u);
        EXPECT_TRUE(log.end()[-3].ends_with(":Добавлен логический диск.")) << log.end()[-3];
        EXPECT_TRUE(log.end()[-2].starts_with(std::string(16, ' ') + Root(drive.letter))) << log.end()[-2];
        EXPECT_EQ(log.back(), std::string(16, ' ') + drive.reason);
    }
    EXPECT_EQ(program.DeviceLog().size(), 9u);
    EXPECT_TRUE(program.FilesList().empty());
    EXPECT_FALSE(ProgramDriver::IsVisible(program.Prompt()));
    for (const UsersRoot& root : roots) root.ExpectUntouched();
}

// The stick is pulled out while its prompt is open, and its letter comes back as a folder of the
// PC's: the prompt's button asks again what the letter is, and leaves it alone both times.
TEST(DrivesThatAreNotSticks, ThePromptsButtonLeavesAPulledSticksLetterAloneWhateverItNowIs) {
    const char stick = TestDrive(0);
    FillInfected(stick);
    const std::wstring folder = NewFolder();
    const std::wstring profile = folder + L"\\profile";
    ASSERT_TRUE(CreateDirectoryW(profile.c_str(), nullptr));
    const UsersRoot users{Narrow(profile) + "\\"};
    users.Fill();
    struct CleanUp {
        const UsersRoot& users;
        ~CleanUp() { users.Remove(); }
    } cleanUp{users};

    ProgramDriver program(WinePathOfUnixPath(programPath), folder);
    program.SetAutomaticMode(false);
    program.Arrive(stick).get();
    HWND prompt = program.Prompt();
    ASSERT_TRUE(ProgramDriver::IsVisible(prompt));
    PulledDrive pulled(stick);
    pulled.Pull();

    const auto pressPrompt = [&](const char* reason) {
        SCOPED_TRACE(reason);
        const size_t logBefore = program.DeviceLog().size();
        auto click = ClickAt(program, prompt, kPromptButton.x, kPromptButton.y);
        const auto box = program.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, Message(0));
        ProgramDriver::CloseMessageBox(*box);
        click.get();
        const auto log = program.DeviceLog();
        ASSERT_EQ(log.size(), logBefore + 2) << ::testing::PrintToString(log);
        EXPECT_TRUE(log.end()[-2].ends_with(":Проверка диска " + Root(stick) + " не выполнена.")) << log.end()[-2];
        EXPECT_EQ(log.back(), std::string(16, ' ') + reason);
        EXPECT_EQ(program.FilesList().back(), Summary(0));
        EXPECT_TRUE(ProgramDriver::IsVisible(prompt)) << "nothing was found to hide it for";
    };
    pressPrompt("Диск не подключён: не проверяется");
    // The system drops a pulled stick's letter; Wine keeps it until told to.
    DefineDosDeviceW(DDD_REMOVE_DEFINITION, Widen(std::string(1, stick) + ":").c_str(), nullptr);
    {
        const SubstitutedDrive subst(stick, profile);
        pressPrompt("Папка, подключённая как диск: не проверяется");
    }
    users.ExpectUntouched();
    EXPECT_EQ(program.FilesList().size(), 2u);

    // Back in, the stick is as it was pulled out: nothing was done to it either.
    pulled.PlugBackIn();
    EXPECT_TRUE(Exists(Root(stick) + "Документы.lnk"));
    EXPECT_EQ(Attributes(Root(stick) + "photo.jpg") & kHiddenSystem, kHiddenSystem);
}

}  // namespace
}  // namespace zorvel::testing
