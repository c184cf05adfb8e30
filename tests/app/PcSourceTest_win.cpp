// The real zorvel.exe on a PC that carries the virus itself: a Run value of the current user and a
// copy of the script in the Startup folder, beside entries that only look alike. The Wine session
// runs as an administrator, so the machine-wide value that needs one is checked in the native
// tests (tests/pcsource).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <future>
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

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const std::string kScript = "' the virus's script\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
const std::string kRunKeyText = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The PC infected as the virus leaves it, with look-alikes that are not the virus's: a Run value
// starting a different script of the same name, and a Startup file one byte off the script. All of
// it is taken away again at the end, whatever the test did: tests share the session's prefix.
struct InfectedPc {
    const std::string appData = KnownFolder(FOLDERID_RoamingAppData);
    const std::string startup = KnownFolder(FOLDERID_Startup);
    const std::string script = appData + "\\ZorvelTestVirus\\helper.vbs";
    const std::string sameName = appData + "\\ZorvelTestOwn\\helper.vbs";
    const std::string startupCopy = startup + "\\helper.vbs";
    const std::string oneByteOff = startup + "\\helper (2).vbs";
    const std::string virusValue = "WindowsServicesHelper";
    const std::string virusCommand = "wscript.exe //B \"%APPDATA%\\ZorvelTestVirus\\helper.vbs\"";
    const std::string ownValue = "ZorvelTestOwnScript";

    InfectedPc() {
        CreateDirectoryW(Widen(startup).c_str(), nullptr);
        CreateDirectoryW(Widen(appData + "\\ZorvelTestVirus").c_str(), nullptr);
        CreateDirectoryW(Widen(appData + "\\ZorvelTestOwn").c_str(), nullptr);
        WriteFileBytes(Widen(script), kScript);
        WriteFileBytes(Widen(sameName), "' the user's own helper.vbs\r\n");
        WriteFileBytes(Widen(startupCopy), kScript);
        std::string off = kScript;
        off.back() = ' ';
        WriteFileBytes(Widen(oneByteOff), off);
        SetRunValue(virusValue, virusCommand);
        SetRunValue(ownValue, "wscript.exe //B \"" + sameName + "\"");
    }
    ~InfectedPc() {
        DeleteRunValue(virusValue);
        DeleteRunValue(ownValue);
        for (const std::string* file : {&script, &sameName, &startupCopy, &oneByteOff}) DeleteFileW(Widen(*file).c_str());
        RemoveDirectoryW(Widen(appData + "\\ZorvelTestVirus").c_str());
        RemoveDirectoryW(Widen(appData + "\\ZorvelTestOwn").c_str());
    }
};

// A stick whose shortcut starts the same script from a hidden folder.
void MakeInfectedStick(char letter) {
    const std::string root = std::string(1, letter) + ":\\";
    EmptyDrive(letter);
    MakeFolder(root + "Документы", kHiddenSystem);
    MakeFolder(root + "WindowsServices", kHiddenSystem);
    MakeFile(root + "WindowsServices\\helper.vbs", kHiddenSystem, kScript);
    MakeShellLink({"C:\\windows\\system32\\cmd.exe",
                   "/c start wscript /e:VBScript WindowsServices\\helper.vbs & start explorer Документы & exit"},
                  root + "Документы.lnk");
}

// Plugs the drive in (Automatic mode), closes the report box, then answers every question with
// `answer` until the arrival is handled; gives the questions and the boxes that only tell.
struct Boxes {
    std::vector<std::string> questions;
    std::vector<std::string> told;
};

Boxes Recover(ProgramDriver& program, char letter, bool answer) {
    Boxes boxes;
    auto handled = program.Arrive(letter);
    const auto report = program.WaitForMessageBox(60s);
    EXPECT_TRUE(report) << "no report box";
    if (!report) return boxes;
    EXPECT_THAT(report->text, HasSubstr("Помещено в карантин файлов вируса: 1"));
    ProgramDriver::CloseMessageBox(*report);
    // The arrival is handled once every box the recovery opens is closed.
    for (;;) {
        std::optional<MessageBoxSeen> box;
        const bool settled = ProgramDriver::WaitUntil(
            [&] {
                if (handled.wait_for(0s) == std::future_status::ready) return true;
                const auto open = program.OpenMessageBoxes();
                if (!open.empty()) box = open.front();
                return box.has_value();
            },
            60s);
        if (!settled || !box) break;
        if (box->hasIcon) {  // the question has its icon; the box after it none
            boxes.questions.push_back(box->text);
            ProgramDriver::AnswerMessageBox(*box, answer);
        } else {
            boxes.told.push_back(box->text);
            ProgramDriver::CloseMessageBox(*box);
        }
    }
    EXPECT_EQ(handled.wait_for(10s), std::future_status::ready);
    return boxes;
}

// The virus's usual pair, a Run value and a copy in the Startup folder, is one question naming
// both; yes takes both.
TEST(PcSource, OnYesTheRunValueAndTheStartupCopyAreTakenAndRecordedAndNothingElse) {
    InfectedPc pc;
    MakeInfectedStick('E');
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"PcSourceYes"));
    ASSERT_TRUE(program.AutomaticMode());

    const Boxes boxes = Recover(program, 'E', true);

    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_THAT(boxes.questions[0], HasSubstr(kRunKeyText + ", параметр «" + pc.virusValue + "»"));
    EXPECT_THAT(boxes.questions[0], HasSubstr(pc.virusCommand.substr(0, 12)));
    EXPECT_THAT(boxes.questions[0], HasSubstr("Запускает: " + pc.script));
    EXPECT_THAT(boxes.questions[0], HasSubstr("Файл в папке автозагрузки: " + pc.startupCopy));
    for (const std::string& question : boxes.questions) {
        EXPECT_THAT(question, Not(HasSubstr(pc.ownValue)));
        EXPECT_THAT(question, Not(HasSubstr("helper (2).vbs")));
    }
    ASSERT_EQ(boxes.told.size(), 1u);
    EXPECT_THAT(boxes.told[0], HasSubstr("Выйдите из системы или перезагрузите компьютер сейчас."));

    // The PC: the virus's value and both copies gone, the look-alikes as they were.
    EXPECT_EQ(RunValue(pc.virusValue), std::nullopt);
    EXPECT_FALSE(FileExists(Widen(pc.script)));
    EXPECT_FALSE(FileExists(Widen(pc.startupCopy)));
    EXPECT_EQ(RunValue(pc.ownValue), "wscript.exe //B \"" + pc.sameName + "\"");
    EXPECT_EQ(ReadFileBytes(Widen(pc.sameName)), "' the user's own helper.vbs\r\n");
    EXPECT_TRUE(FileExists(Widen(pc.oneByteOff)));

    // The quarantine: the stick's run, and the PC's run with both copies byte for byte and the
    // value in the record with the way to put it back.
    const std::string quarantine = Narrow(program.Folder()) + "\\quarantine";
    const auto runs = QuarantineRuns(quarantine);
    ASSERT_EQ(runs.size(), 2u);
    const std::string pcRun = quarantine + "\\" + (runs[0].ends_with(" _") ? runs[0] : runs[1]);
    EXPECT_EQ(ReadFileBytes(Widen(pcRun + "\\payload-1.bin")), kScript);
    EXPECT_EQ(ReadFileBytes(Widen(pcRun + "\\payload-2.bin")), kScript);
    const std::string record = ReadFileBytes(Widen(pcRun + "\\record.txt"));
    EXPECT_THAT(record, HasSubstr("файл\t" + pc.script + "\tpayload-1.bin\tзапускался из " + kRunKeyText + "\\" + pc.virusValue));
    EXPECT_THAT(record, HasSubstr("файл\t" + pc.startupCopy + "\tpayload-2.bin"));
    EXPECT_THAT(record, HasSubstr("автозапуск\t" + kRunKeyText + "\t" + pc.virusValue + "\tREG_SZ\t" + pc.virusCommand +
                                  "\tудалён; вернуть: reg add \"" + kRunKeyText + "\" /v \"" + pc.virusValue +
                                  "\" /t REG_SZ /d \"wscript.exe //B \\\"%APPDATA%\\ZorvelTestVirus\\helper.vbs\\\"\" /f"));

    const auto log = program.DeviceLog();
    EXPECT_THAT(log, Contains(EndsWith(":Помещён в карантин с компьютера: " + pc.script)));
    EXPECT_THAT(log, Contains(EndsWith(":Убрано из автозагрузки: " + kRunKeyText + ", параметр «" + pc.virusValue + "»")));
    EXPECT_THAT(log, Contains(EndsWith(":Помещён в карантин с компьютера: " + pc.startupCopy)));
}

TEST(PcSource, OnNoEverythingStaysAndTheSameSourcesAreNotAskedAboutAgain) {
    InfectedPc pc;
    MakeInfectedStick('F');
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"PcSourceNo"));

    const Boxes first = Recover(program, 'F', false);
    EXPECT_EQ(first.questions.size(), 1u);
    EXPECT_TRUE(first.told.empty());
    EXPECT_EQ(RunValue(pc.virusValue), pc.virusCommand);
    EXPECT_EQ(ReadFileBytes(Widen(pc.script)), kScript);
    EXPECT_EQ(ReadFileBytes(Widen(pc.startupCopy)), kScript);
    EXPECT_THAT(program.DeviceLog(), Contains(EndsWith(":Источник вируса оставлен по вашему решению: " + kRunKeyText +
                                                       ", параметр «" + pc.virusValue + "»")));

    // The virus puts itself back on the stick; the next recovery asks nothing.
    MakeInfectedStick('F');
    const Boxes second = Recover(program, 'F', false);
    EXPECT_TRUE(second.questions.empty());
    EXPECT_TRUE(second.told.empty());
    EXPECT_EQ(RunValue(pc.virusValue), pc.virusCommand);
    EXPECT_EQ(QuarantineRuns(Narrow(program.Folder()) + "\\quarantine").size(), 2u) << "two recoveries of the stick, none of the PC";
}

// A 32-bit program's machine-wide Run value lies in the 32-bit view of the machine's keys, and
// starts at log-on all the same.
TEST(PcSource, AMachineValueInThe32BitViewIsFoundAndTakenToo) {
    const wchar_t kRun32[] = L"Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::string kRun32Text = "HKLM\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::string appData = KnownFolder(FOLDERID_RoamingAppData);
    const std::string folder = appData + "\\ZorvelTest32";
    const std::string script = folder + "\\helper.vbs";
    const std::string command = "wscript.exe //B \"" + script + "\"";
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
    WriteFileBytes(Widen(script), kScript);
    SetRunValue("Updater32", command, HKEY_LOCAL_MACHINE, kRun32);
    MakeInfectedStick('G');
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"PcSource32"));

    const Boxes boxes = Recover(program, 'G', true);

    EXPECT_THAT(boxes.questions, ElementsAre(HasSubstr(kRun32Text + ", параметр «Updater32»")));
    const std::optional<std::string> valueLeft = RunValue("Updater32", HKEY_LOCAL_MACHINE, kRun32);
    DeleteRunValue("Updater32", HKEY_LOCAL_MACHINE, kRun32);
    EXPECT_EQ(valueLeft, std::nullopt);
    EXPECT_FALSE(FileExists(Widen(script)));
    DeleteFileW(Widen(script).c_str());
    RemoveDirectoryW(Widen(folder).c_str());
    EXPECT_THAT(program.DeviceLog(), Contains(EndsWith(":Убрано из автозагрузки: " + kRun32Text + ", параметр «Updater32»")));
}

// A stick's run of earlier today (so that no removal of old runs takes it) that took `bytes` from
// `path`: through a handle checked to be on the stick (`checked`), or recorded before that check.
void WriteEarlierRun(const ProgramDriver& program, const std::string& path, const std::string& bytes, bool checked) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t runName[64];
    swprintf(runName, 64, L"%04u-%02u-%02u 00-00-01 E", now.wYear, now.wMonth, now.wDay);
    const std::wstring earlierRun = program.Folder() + L"\\quarantine\\" + runName;
    CreateDirectoryW((program.Folder() + L"\\quarantine").c_str(), nullptr);
    CreateDirectoryW(earlierRun.c_str(), nullptr);
    WriteFileBytes(earlierRun + L"\\payload-1.bin", bytes);
    char time[32];
    std::snprintf(time, sizeof time, "%04u-%02u-%02u 00:00:01", now.wYear, now.wMonth, now.wDay);
    WriteFileBytes(earlierRun + L"\\record.txt",
                   "\xEF\xBB\xBFКарантин Зорвеля\r\n\r\n" + std::string(time) + "\tфайл\t" + path +
                       "\tpayload-1.bin\tярлык E:\\x.lnk\tдлина " + std::to_string(bytes.size()) +
                       (checked ? "\tлежал на самом диске" : "") + "\r\n");
}

// A script of the user's in AppData, started at every log-on by a Run value of its own; taken away
// again at the end, whatever the test did.
struct ScriptAtLogOn {
    ScriptAtLogOn(const std::string& name, const std::string& bytes)
        : folder(KnownFolder(FOLDERID_RoamingAppData) + "\\" + name), script(folder + "\\tool.vbs"), value(name) {
        CreateDirectoryW(Widen(folder).c_str(), nullptr);
        WriteFileBytes(Widen(script), bytes);
        SetRunValue(value, "wscript.exe //B \"" + script + "\"");
    }
    ~ScriptAtLogOn() {
        DeleteRunValue(value);
        DeleteFileW(Widen(script).c_str());
        RemoveDirectoryW(Widen(folder).c_str());
    }
    const std::string folder;
    const std::string script;
    const std::string value;
};

// Bytes that a run recorded before files were checked to be on the stick may be what a link there
// led to, a file of this PC: a start-up entry that starts the same bytes is not asked about.
TEST(PcSource, AFileTakenWithoutTheCheckOfItsPlaceTiesNothing) {
    const std::string tool = "' a tool of this PC that a link on a stick once led to\r\nWScript.Echo 2\r\n";
    const ScriptAtLogOn user("ZorvelTestLinked", tool);
    InfectedPc pc;
    MakeInfectedStick('G');
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"PcSourceUnchecked"));
    WriteEarlierRun(program, "E:\\h\\tool.vbs", tool, false);

    const Boxes boxes = Recover(program, 'G', false);

    ASSERT_EQ(boxes.questions.size(), 1u) << "the virus's own value and Startup copy are still asked about";
    EXPECT_THAT(boxes.questions[0], Not(HasSubstr(user.value)));
    EXPECT_THAT(boxes.questions[0], HasSubstr("байт в байт совпадает с файлом, снятым с флешки в карантин"));
}

// A file the user put back from the quarantine and marked as theirs, listed in allowed.txt beside
// window.ini: the Run value that starts a copy of it is never asked about, though an earlier run
// of the quarantine holds the same bytes. Once the list is emptied, it is.
TEST(PcSource, AnEntryThatStartsAFileTheUserMarkedAsTheirsIsNotAskedAbout) {
    const std::string tool = "' the user's own tool, once taken off a stick\r\nWScript.Echo 1\r\n";
    const std::string toolSha256 = "66207482ffc02a324afad270d488771b81c57cc22dfd19e5982ffea888872a64";
    const ScriptAtLogOn user("ZorvelTestMine", tool);
    InfectedPc pc;
    MakeInfectedStick('H');
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"PcSourceMine"));
    WriteEarlierRun(program, "E:\\tool.vbs", tool, true);
    WriteFileBytes(program.Folder() + L"\\allowed.txt",
                   "# the user's files\r\n" + toolSha256 + " " + std::to_string(tool.size()) + " E:\\tool.vbs\r\n");

    const Boxes marked = Recover(program, 'H', false);
    EXPECT_EQ(marked.questions.size(), 1u) << "one question for the virus's value and its Startup copy";
    for (const std::string& question : marked.questions) EXPECT_THAT(question, Not(HasSubstr(user.value)));

    WriteFileBytes(program.Folder() + L"\\allowed.txt", "# the user's files\r\n");
    MakeInfectedStick('H');
    const Boxes forgotten = Recover(program, 'H', false);

    EXPECT_THAT(forgotten.questions, ElementsAre(HasSubstr(user.value)));
}

}  // namespace
}  // namespace zorvel::testing
