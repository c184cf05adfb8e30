// The real zorvel.exe on a PC that carries the virus: a stand-in re-infector masks the stick again a
// few seconds after each recovery, as the virus running on a PC does, and the program notices.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/ShellLinkFile_win.h"

namespace zorvel::testing {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const std::string kFoundAndRestored = " файлов найденно и востановленно!!!";
const std::string kPcCarriesIt = ":Этот компьютер снова заносит вирус на диск E:\\ (вирус работает на самом компьютере)";

// What the virus on the PC does to a stick: its script in a hidden folder, the user's document
// hidden, and a shortcut named after the document that starts the script first.
void Infect(const std::string& root) {
    if (!Exists(root + "WindowsServices")) MakeFolder(root + "WindowsServices", kHiddenSystem);
    if (!Exists(root + "WindowsServices\\x.vbs")) MakeFile(root + "WindowsServices\\x.vbs", kHiddenSystem, "' the virus's script");
    if (Exists(root + "report.docx")) {
        SetFileAttributesW(LongPath(root + "report.docx").c_str(), kHiddenSystem);
    } else {
        MakeFile(root + "report.docx", kHiddenSystem, "the user's report");
    }
    MakeShellLink({"C:\\windows\\system32\\cmd.exe", "/c start WindowsServices\\x.vbs&start report.docx&exit"},
                  root + "report.docx.lnk");
}

size_t Count(const std::vector<std::string>& lines, const std::string& ending) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& line) { return line.ends_with(ending); }));
}

TEST(Reinfection, AStickMaskedAgainAfterTheCureIsCuredAgainAndThePcIsNamedOnce) {
    const std::string root = "E:\\";
    EmptyDrive('E');
    Infect(root);
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"Reinfection"));
    ASSERT_TRUE(program.AutomaticMode());

    auto arrival = program.Arrive('E');
    auto box = program.WaitForMessageBox(60s);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "1" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");
    ProgramDriver::CloseMessageBox(*box);
    arrival.get();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Sleep(2000);
        Infect(root);
        box = program.WaitForMessageBox(30s);
        ASSERT_TRUE(box) << "the stick masked again went unnoticed";
        EXPECT_EQ(box->text, "1" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");
        ProgramDriver::CloseMessageBox(*box);
        ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return program.OpenMessageBoxes().empty(); }));
        EXPECT_EQ(Attributes(root + "report.docx") & kHiddenSystem, 0u);
        EXPECT_FALSE(Exists(root + "report.docx.lnk"));
        EXPECT_EQ(Count(program.DeviceLog(), kPcCarriesIt), 1u) << "said once for the drive, not at every round";
    }

    // The drive pulled out ends the watch: nothing more happens, whatever the folder gets.
    auto removal = program.Remove('E');
    removal.get();
    Infect(root);
    Sleep(8000);
    EXPECT_TRUE(program.OpenMessageBoxes().empty());
    EXPECT_TRUE(Exists(root + "report.docx.lnk"));
}

// The virus on the PC reacts to the same arrival as the program, and may mask the stick again the
// moment the recovery ends, while its report is still open: that is a re-infection too.
TEST(Reinfection, AStickMaskedAgainWhileTheReportIsStillOpenIsSeenToo) {
    const std::string root = "H:\\";
    EmptyDrive('H');
    Infect(root);
    const std::string mask = ReadFileBytes(LongPath(root + "report.docx.lnk"));
    ASSERT_FALSE(mask.empty());
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"ReinfectionAtOnce"));

    auto arrival = program.Arrive('H');
    auto box = program.WaitForMessageBox(60s);
    ASSERT_TRUE(box);
    // At once, as the virus writes it: its script, the document hidden again, the mask's bytes.
    MakeFolder(root + "WindowsServices", kHiddenSystem);
    MakeFile(root + "WindowsServices\\x.vbs", kHiddenSystem, "' the virus's script");
    SetFileAttributesW(LongPath(root + "report.docx").c_str(), kHiddenSystem);
    WriteFileBytes(LongPath(root + "report.docx.lnk"), mask);
    ProgramDriver::CloseMessageBox(*box);
    arrival.get();

    box = program.WaitForMessageBox(30s);
    ASSERT_TRUE(box) << "the stick masked again while the report was open went unnoticed";
    EXPECT_EQ(box->text, "1" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");
    ProgramDriver::CloseMessageBox(*box);
    EXPECT_FALSE(Exists(root + "report.docx.lnk"));
    EXPECT_THAT(program.DeviceLog(), ::testing::Contains(HasSubstr("снова заносит вирус на диск H:\\")));
}

// A user's own changes to the stick are not the virus: a new document, a new shortcut of their own.
TEST(Reinfection, TheUsersOwnNewFilesAndShortcutsAreLeftAlone) {
    const std::string root = "F:\\";
    EmptyDrive('F');
    MakeFile(root + "notes.txt", kHiddenSystem, "notes");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"ReinfectionUser"));

    auto arrival = program.Arrive('F');
    auto box = program.WaitForMessageBox(60s);
    ASSERT_TRUE(box);
    ProgramDriver::CloseMessageBox(*box);
    arrival.get();

    MakeFile(root + "new.docx", 0, "new");
    MakeShellLink({root + "notes.txt"}, root + "My notes.lnk");
    Sleep(8000);
    EXPECT_TRUE(program.OpenMessageBoxes().empty());
    EXPECT_TRUE(Exists(root + "My notes.lnk"));
    EXPECT_THAT(program.DeviceLog(), ::testing::Not(::testing::Contains(HasSubstr("снова заносит"))));
}

// Without Automatic mode a drive masked again brings the prompt, as an arrival would, and its
// button cures the drive again.
TEST(Reinfection, WithoutAutomaticModeThePromptAsksFirst) {
    const std::string root = "G:\\";
    EmptyDrive('G');
    Infect(root);
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"ReinfectionPrompt"));
    program.SetAutomaticMode(false);
    const auto pressPrompt = [&] {
        HWND prompt = program.Prompt();
        program.SendAsync(prompt, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 66)).get();
        return program.SendAsync(prompt, WM_LBUTTONUP, 0, MAKELPARAM(100, 66));
    };

    program.Arrive('G').get();
    ASSERT_TRUE(ProgramDriver::IsVisible(program.Prompt()));
    auto press = pressPrompt();
    auto box = program.WaitForMessageBox(60s);
    ASSERT_TRUE(box);
    ProgramDriver::CloseMessageBox(*box);
    press.get();
    ASSERT_FALSE(ProgramDriver::IsVisible(program.Prompt()));

    Sleep(2000);
    Infect(root);
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return ProgramDriver::IsVisible(program.Prompt()); }, 30s));
    EXPECT_TRUE(program.OpenMessageBoxes().empty()) << "nothing is done before the user says so";
    EXPECT_TRUE(Exists(root + "report.docx.lnk"));
    press = pressPrompt();
    box = program.WaitForMessageBox(60s);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "1" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");
    ProgramDriver::CloseMessageBox(*box);
    press.get();
    EXPECT_FALSE(Exists(root + "report.docx.lnk"));
}

}  // namespace
}  // namespace zorvel::testing
