// The real zorvel.exe in Automatic mode, with a second stick arriving while the first one's report
// box is open: its recovery runs inside that box's message loop, and each recovery goes on with what
// it did itself once its box is closed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/ShellLinkFile_win.h"
#include "tests/support/StartupValues_win.h"

namespace zorvel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr char kQuarantined[] = "Помещено в карантин файлов вируса: 1";

// A virus's script, copied onto a stick behind its mask and onto the PC, where a Run value starts it
// at every log-on. Taken away again at the end, whatever the test did: tests share the session.
struct Infection {
    char letter;
    std::string bytes;
    std::string folder = KnownFolder(FOLDERID_RoamingAppData) + "\\ZorvelTestNested" + std::string(1, letter);
    std::string script = folder + "\\helper.vbs";
    std::string value = "ZorvelTestNestedHelper" + std::string(1, letter);
    std::string command = "wscript.exe //B \"" + script + "\"";

    Infection(char driveLetter, std::string scriptBytes) : letter(driveLetter), bytes(std::move(scriptBytes)) {
        CreateDirectoryW(Widen(folder).c_str(), nullptr);
        WriteFileBytes(Widen(script), bytes);
        SetRunValue(value, command);
        const std::string root = std::string(1, letter) + ":\\";
        EmptyDrive(letter);
        MakeFolder(root + "Документы", kHiddenSystem);
        MakeFolder(root + "WindowsServices", kHiddenSystem);
        MakeFile(root + "WindowsServices\\helper.vbs", kHiddenSystem, bytes);
        MakeShellLink({"C:\\windows\\system32\\cmd.exe",
                       "/c start wscript /e:VBScript WindowsServices\\helper.vbs & start explorer Документы & exit"},
                      root + "Документы.lnk");
    }
    ~Infection() {
        DeleteRunValue(value);
        DeleteFileW(Widen(script).c_str());
        RemoveDirectoryW(Widen(folder).c_str());
    }
};

const std::string kScriptE = "' the virus's script\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
const std::string kScriptF = "' another family's script\r\nCreateObject(\"WScript.Shell\").Run \"y\"\r\n";

// A report box of the program's other than `besides`, once one shows.
std::optional<MessageBoxSeen> WaitForReport(const ProgramDriver& program, HWND besides) {
    std::optional<MessageBoxSeen> report;
    ProgramDriver::WaitUntil(
        [&] {
            for (const MessageBoxSeen& box : program.OpenMessageBoxes()) {
                if (box.window != besides && box.text.find("найденно и востановленно") != std::string::npos) report = box;
            }
            return report.has_value();
        },
        60s);
    return report;
}

// Answers every box but `besides` that opens until the arrival is handled: questions with yes, the
// rest closed. Gives the questions.
std::vector<std::string> AnswerUntilHandled(const ProgramDriver& program, std::future<LRESULT>& handled,
                                            HWND besides = nullptr) {
    std::vector<std::string> questions;
    ProgramDriver::WaitUntil(
        [&] {
            if (handled.wait_for(0s) == std::future_status::ready) return true;
            for (const MessageBoxSeen& box : program.OpenMessageBoxes()) {
                if (box.window == besides) continue;
                if (box.hasIcon) {
                    questions.push_back(box.text);
                    ProgramDriver::AnswerMessageBox(box, true);
                } else {
                    ProgramDriver::CloseMessageBox(box);
                }
                ProgramDriver::WaitUntil([&] { return !IsWindow(box.window); }, 5s);
                break;
            }
            return false;
        },
        60s);
    EXPECT_EQ(handled.wait_for(0s), std::future_status::ready) << "the arrival was never handled";
    return questions;
}

// The quarantine's run of a stick (its folder's name ends in its letter) and the files it holds.
std::vector<std::string> PayloadsOfRunsOf(const ProgramDriver& program, char letter) {
    const std::string quarantine = Narrow(program.Folder()) + "\\quarantine";
    std::vector<std::string> payloads;
    for (const std::string& run : QuarantineRuns(quarantine)) {
        if (!run.ends_with(std::string(" ") + letter)) continue;
        for (const std::string& name : ListNames(quarantine + "\\" + run))
            if (name.starts_with("payload-")) payloads.push_back(ReadFileBytes(Widen(quarantine + "\\" + run + "\\" + name)));
    }
    return payloads;
}

// The clean stick's recovery, inside the infected one's report box, leaves the infected one its own
// files: once that box is closed, its question about the PC comes, and yes takes the Run value.
TEST(NestedRecovery, ACleanStickInsideTheReportLeavesTheInfectedOneItsQuestion) {
    Infection e('E', kScriptE);
    EmptyDrive('F');
    MakeFile("F:\\notes.txt", FILE_ATTRIBUTE_HIDDEN, "the user's notes");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"NestedClean"));
    ASSERT_TRUE(program.AutomaticMode());

    auto handledE = program.Arrive('E');
    const std::optional<MessageBoxSeen> reportE = WaitForReport(program, nullptr);
    ASSERT_TRUE(reportE) << "no report box for E";
    EXPECT_THAT(reportE->text, HasSubstr(kQuarantined));
    auto handledF = program.Arrive('F');
    const std::optional<MessageBoxSeen> reportF = WaitForReport(program, reportE->window);
    ASSERT_TRUE(reportF) << "no report box for F inside E's";
    EXPECT_THAT(reportF->text, Not(HasSubstr("карантин")));
    const std::vector<std::string> questionsInF = AnswerUntilHandled(program, handledF, reportE->window);
    ProgramDriver::CloseMessageBox(*reportE);
    const std::vector<std::string> questionsInE = AnswerUntilHandled(program, handledE, reportE->window);

    const bool valueLeft = RunValue(e.value).has_value();
    EXPECT_THAT(questionsInF, IsEmpty()) << "the clean stick took nothing";
    ASSERT_EQ(questionsInE.size(), 1u) << "E's look at the PC never came";
    EXPECT_THAT(questionsInE[0], HasSubstr("параметр «" + e.value + "»"));
    EXPECT_THAT(questionsInE[0], HasSubstr("снятым с флешки в карантин:\r\n" + e.script));
    EXPECT_FALSE(valueLeft);
    EXPECT_FALSE(FileExists(Widen(e.script)));
    EXPECT_EQ(Attributes("F:\\notes.txt") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// Both sticks infected, by scripts of their own: each stick's file goes to its own run, and the
// bytes of each run tie the PC's copy that its Run value starts; yes takes both.
TEST(NestedRecovery, TwoInfectedSticksKeepTheirOwnRunsAndEachTiesThePc) {
    Infection e('E', kScriptE);
    Infection f('F', kScriptF);
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"NestedInfected"));
    ASSERT_TRUE(program.AutomaticMode());

    auto handledE = program.Arrive('E');
    const std::optional<MessageBoxSeen> reportE = WaitForReport(program, nullptr);
    ASSERT_TRUE(reportE) << "no report box for E";
    auto handledF = program.Arrive('F');
    const std::optional<MessageBoxSeen> reportF = WaitForReport(program, reportE->window);
    ASSERT_TRUE(reportF) << "no report box for F inside E's";
    EXPECT_THAT(reportE->text, HasSubstr(kQuarantined));
    EXPECT_THAT(reportF->text, HasSubstr(kQuarantined));
    std::vector<std::string> questions = AnswerUntilHandled(program, handledF, reportE->window);
    ProgramDriver::CloseMessageBox(*reportE);
    for (const std::string& question : AnswerUntilHandled(program, handledE, reportE->window)) questions.push_back(question);

    const bool valueELeft = RunValue(e.value).has_value();
    const bool valueFLeft = RunValue(f.value).has_value();
    EXPECT_EQ(PayloadsOfRunsOf(program, 'E'), std::vector<std::string>{kScriptE});
    EXPECT_EQ(PayloadsOfRunsOf(program, 'F'), std::vector<std::string>{kScriptF});
    std::string asked;
    for (const std::string& question : questions) asked += question;
    EXPECT_THAT(asked, HasSubstr("параметр «" + e.value + "»"));
    EXPECT_THAT(asked, HasSubstr("параметр «" + f.value + "»"));
    EXPECT_FALSE(valueELeft);
    EXPECT_FALSE(valueFLeft);
    std::vector<std::string> pcCopies = PayloadsOfRunsOf(program, '_');
    std::sort(pcCopies.begin(), pcCopies.end());
    EXPECT_EQ(pcCopies, (std::vector<std::string>{kScriptF, kScriptE})) << "the PC's copies of both";
}

}  // namespace
}  // namespace zorvel::testing
