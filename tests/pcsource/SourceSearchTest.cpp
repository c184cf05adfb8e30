// The search after a recovery, with the PC, the user and the changes as fakes. Under Wine the
// program runs as an administrator, so the machine-wide value that needs one is checked here.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "pcsource/SourceSearch.h"
#include "pcsource/SourceTexts.h"
#include "tests/pcsource/FakePcFiles.h"

namespace zorvel::testing {
namespace {

using pcsource::StartupChanges;
using pcsource::StartupEntry;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string kScript = "' the virus's script\r\n";
const std::string kCopy = "Q:\\quarantine\\run\\payload-1.bin";
const std::string kPcScript = "C:\\Users\\u\\AppData\\Roaming\\x\\x.vbs";
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

StartupEntry RunValue(const std::string& hive) {
    const std::string command = "wscript.exe //B \"" + kPcScript + "\"";
    return {.kind = StartupEntry::Kind::RunValue, .hive = hive, .key = kRunKey, .name = "WindowsServices",
            .valueType = 1, .data = command, .command = command};
}

class FakeHost final : public pcsource::SourceSearchHost {
public:
    std::vector<StartupEntry> entries;
    std::vector<pcsource::QuarantinedFile> quarantined;
    std::function<bool(const std::string&)> answer = [](const std::string&) { return true; };
    std::vector<std::string> questions, told, log;
    int entryReads = 0;

    std::vector<StartupEntry> StartupEntries() override {
        ++entryReads;
        return entries;
    }
    std::vector<pcsource::QuarantinedFile> QuarantinedFiles() override { return quarantined; }
    // The PC's processes as they run now; ending one takes it out. Each ending is noted in `calls`.
    std::vector<pcsource::RunningProcess> processes;
    std::vector<std::string>* calls = nullptr;
    bool endingWorks = true;
    std::function<void()> afterEnding;
    std::vector<pcsource::RunningProcess> RunningProcesses() override { return processes; }
    Ending EndProcess(const pcsource::RunningProcess& asked,
                      const std::function<bool(const pcsource::RunningProcess&)>& stillTied) override {
        const auto now = std::find_if(processes.begin(), processes.end(),
                                      [&](const auto& process) { return process.id == asked.id; });
        if (now == processes.end()) return Ending::Gone;
        if (!stillTied(*now)) return Ending::Changed;
        if (calls) calls->push_back("end " + now->commandLine);
        if (!endingWorks) return Ending::Failed;
        processes.erase(now);
        if (afterEnding) afterEnding();
        return Ending::Ended;
    }
    std::set<std::string> usersFiles;  // the PC's files the user said are theirs
    bool IsUsersFile(const std::string& path) override { return usersFiles.contains(path); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer(text);
    }
    void Tell(const std::string& text) override { told.push_back(text); }
    void Log(const std::string& words) override { log.push_back(words); }
};

class FakeChanges final : public StartupChanges {
public:
    explicit FakeChanges(FakePcFiles& files) : files_(files) {}
    Permission permission = Permission::Granted;
    bool quarantineWorks = true;
    std::vector<std::string> calls;

    void BeginTaking() override { calls.push_back("begin"); }
    void EndTaking() override { calls.push_back("end"); }
    Permission MayRemove(const StartupEntry&) override { return permission; }
    bool QuarantineFile(const std::string& path, const std::string& namedBy) override {
        calls.push_back("quarantine " + path + " named by " + namedBy);
        if (quarantineWorks) files_.Remove(path);
        return quarantineWorks;
    }
    bool RemoveEntry(const StartupEntry& entry) override {
        calls.push_back("remove " + entry.name);
        return true;
    }

private:
    FakePcFiles& files_;
};

struct SearchFixture : ::testing::Test {
    FakePcFiles files;
    FakeHost host;
    FakeChanges changes{files};
    pcsource::SourceSearch search{host, files, changes};

    void SetUp() override {
        files.Put(kCopy, kScript);
        files.Put(kPcScript, kScript);
        host.quarantined = {{kCopy, kScript.size()}};
        host.calls = &changes.calls;
    }
};

const std::string kWorm = "wscript.exe //B \"" + kPcScript + "\"";
const std::string kUsersScript = "wscript.exe C:\\Users\\u\\own.vbs";

pcsource::RunningProcess Wscript(uint32_t id, const std::string& commandLine) {
    return {.id = id, .started = 100 + id, .program = "C:\\windows\\system32\\wscript.exe", .commandLine = commandLine,
            .currentFolder = "C:\\Users\\u"};
}

using SourceSearch = SearchFixture;

TEST_F(SourceSearch, OnYesTheFileGoesToTheQuarantineThenTheValueAndTheUserIsToldToSignOut) {
    host.entries = {RunValue("HKCU")};
    search.AfterRecovery();

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("HKCU\\" + kRunKey + ", параметр «WindowsServices»"));
    EXPECT_THAT(host.questions[0], HasSubstr("wscript.exe //B \"" + kPcScript + "\""));
    EXPECT_THAT(host.questions[0], HasSubstr("\r\n" + kPcScript + "\r\n"));
    EXPECT_THAT(changes.calls, ElementsAre("begin", "quarantine " + kPcScript + " named by HKCU\\" + kRunKey + "\\WindowsServices",
                                           "remove WindowsServices", "end"));
    EXPECT_THAT(host.log, ElementsAre(":Источник вируса на компьютере: HKCU\\" + kRunKey + ", параметр «WindowsServices»",
                                      ":Помещён в карантин с компьютера: " + kPcScript,
                                      ":Убрано из автозагрузки: HKCU\\" + kRunKey + ", параметр «WindowsServices»"));
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_THAT(host.told[0], HasSubstr("пока вы не выйдете из системы или не перезагрузите компьютер"));
}

// A scheduled task is named as one in the question and the log, and taken like a value: the file
// first, then the task.
TEST_F(SourceSearch, AScheduledTaskIsNamedAndTakenLikeAValue) {
    host.entries = {{.kind = StartupEntry::Kind::ScheduledTask, .name = "\\WindowsUpdate",
                     .actions = {"\"C:\\Windows\\System32\\wscript.exe\" //B " + kPcScript}}};
    search.AfterRecovery();

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("запускается планировщиком заданий"));
    EXPECT_THAT(host.questions[0], HasSubstr("Задание планировщика: \\WindowsUpdate\r\nКоманда: \"C:\\Windows"));
    EXPECT_THAT(host.questions[0], HasSubstr("Удалить это задание из планировщика, а файл поместить в карантин?"));
    EXPECT_THAT(changes.calls, ElementsAre("begin", "quarantine " + kPcScript + " named by задания планировщика \\WindowsUpdate",
                                           "remove \\WindowsUpdate", "end"));
    EXPECT_THAT(host.log, ElementsAre(":Источник вируса на компьютере: задание планировщика \\WindowsUpdate",
                                      ":Помещён в карантин с компьютера: " + kPcScript,
                                      ":Удалено задание планировщика \\WindowsUpdate"));
}

TEST_F(SourceSearch, OnNoNothingChangesAndTheSameSourceIsNotAskedAgainInThisRun) {
    host.entries = {RunValue("HKCU")};
    host.answer = [](const std::string&) { return false; };
    search.AfterRecovery();
    search.AfterRecovery();

    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_THAT(host.told, IsEmpty());
    EXPECT_THAT(host.log.back(), HasSubstr(":Источник вируса оставлен по вашему решению: HKCU\\"));
    EXPECT_TRUE(files.Has(kPcScript));

    // Another entry found later is a question of its own.
    StartupEntry other = RunValue("HKCU");
    other.name = "Updater";
    host.entries.push_back(other);
    search.AfterRecovery();
    EXPECT_EQ(host.questions.size(), 2u);
}

TEST_F(SourceSearch, AnEntryThatStartsTheUsersOwnFileIsNeverAskedAbout) {
    host.entries = {RunValue("HKCU")};
    host.usersFiles = {kPcScript};
    search.AfterRecovery();

    EXPECT_THAT(host.questions, IsEmpty());
    EXPECT_THAT(host.log, IsEmpty());
    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_TRUE(files.Has(kPcScript));
}

// Said to be the user's between the question and the answer: the check just before taking sees it.
TEST_F(SourceSearch, AFileMadeTheUsersWhileTheQuestionIsOpenStays) {
    host.entries = {RunValue("HKCU")};
    host.answer = [this](const std::string&) {
        host.usersFiles = {kPcScript};
        return true;
    };
    search.AfterRecovery();

    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_TRUE(files.Has(kPcScript));
}

TEST_F(SourceSearch, AMachineWideValueWithoutRightsIsReportedAndLeftWithTheAdministratorWords) {
    host.entries = {RunValue("HKLM")};
    changes.permission = StartupChanges::Permission::NeedsAdministrator;
    search.AfterRecovery();

    EXPECT_THAT(changes.calls, ElementsAre("begin", "end")) << "nothing quarantined, nothing removed";
    EXPECT_TRUE(files.Has(kPcScript));
    EXPECT_THAT(host.log.back(), ":Источник вируса оставлен, убрать его может только администратор: HKLM\\" + kRunKey +
                                     ", параметр «WindowsServices»");
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0],
              "Запись автозагрузки для всех пользователей оставлена на месте: убрать её может только администратор "
              "компьютера.\r\nHKLM\\" + kRunKey + ", параметр «WindowsServices»");
}

TEST_F(SourceSearch, AStartupCopyIsTakenAsAFileAndNeedsNoOtherRemoval) {
    const std::string copy = "C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\x.vbs";
    files.Put(copy, kScript);
    host.entries = {{.kind = StartupEntry::Kind::StartupFile, .name = copy}};
    search.AfterRecovery();

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("Поместить этот файл в карантин?"));
    EXPECT_THAT(changes.calls, ElementsAre("begin", "quarantine " + copy + " named by " + copy, "end"));
    EXPECT_EQ(host.told.size(), 1u);
}

TEST_F(SourceSearch, AFileThatChangedWhileTheQuestionWasOpenIsNotTaken) {
    host.entries = {RunValue("HKCU")};
    host.answer = [&](const std::string&) {
        files.Put(kPcScript, "the user's own script now");
        return true;
    };
    search.AfterRecovery();

    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_THAT(host.log.back(), HasSubstr("изменилась"));
    EXPECT_THAT(host.told, IsEmpty());
}

TEST_F(SourceSearch, AFileTheQuarantineCannotTakeKeepsItsEntryAndNoSignOutIsAsked) {
    host.entries = {RunValue("HKCU")};
    changes.quarantineWorks = false;
    search.AfterRecovery();

    EXPECT_THAT(changes.calls, Not(::testing::Contains(HasSubstr("remove"))));
    EXPECT_THAT(host.log.back(), ":Не удалось поместить в карантин, файл оставлен на компьютере: " + kPcScript);
    EXPECT_THAT(host.told, IsEmpty());
}

// The virus's usual pair: one box names both entries and the file, and yes takes the file once
// and both entries.
TEST_F(SourceSearch, TwoEntriesOfOneFileAreOneQuestionThatTakesTheFileOnceAndBothEntries) {
    StartupEntry shortcut{.kind = StartupEntry::Kind::StartupFile, .name = "C:\\Startup\\x.lnk",
                          .command = "\"C:\\Windows\\System32\\wscript.exe\" " + kPcScript};
    files.Put("C:\\Startup\\x.lnk", "link");
    host.entries = {RunValue("HKCU"), shortcut};
    search.AfterRecovery();

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("Запись автозагрузки: HKCU\\" + kRunKey + ", параметр «WindowsServices»"));
    EXPECT_THAT(host.questions[0], HasSubstr("Ярлык в папке автозагрузки: C:\\Startup\\x.lnk\r\nКоманда: \"C:\\Windows"));
    EXPECT_THAT(host.questions[0], HasSubstr("Запускает: " + kPcScript));
    EXPECT_THAT(host.questions[0], HasSubstr("Убрать всё это из автозагрузки"));
    EXPECT_THAT(changes.calls, ElementsAre("begin", "quarantine " + kPcScript + " named by HKCU\\" + kRunKey + "\\WindowsServices",
                                           "remove WindowsServices", "remove C:\\Startup\\x.lnk", "end"));
    EXPECT_EQ(host.told.size(), 1u);
}

TEST_F(SourceSearch, OnNoEverySourceOfTheOneQuestionStaysAndOnlyALaterOneIsAskedAbout) {
    const std::string copy = "C:\\Startup\\x.vbs";
    files.Put(copy, kScript);
    host.entries = {RunValue("HKCU"), {.kind = StartupEntry::Kind::StartupFile, .name = copy}};
    host.answer = [](const std::string&) { return false; };
    search.AfterRecovery();
    search.AfterRecovery();

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("Файл в папке автозагрузки: " + copy));
    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_TRUE(files.Has(kPcScript) && files.Has(copy));
    EXPECT_EQ(std::count_if(host.log.begin(), host.log.end(),
                            [](const std::string& line) { return line.starts_with(":Источник вируса оставлен по вашему решению"); }),
              2);

    StartupEntry other = RunValue("HKLM");
    host.entries.push_back(other);
    host.answer = [](const std::string&) { return true; };
    search.AfterRecovery();
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_THAT(host.questions[1], HasSubstr("HKLM\\"));
    EXPECT_THAT(host.questions[1], Not(HasSubstr(copy)));
    EXPECT_THAT(changes.calls, ElementsAre("begin", "quarantine " + kPcScript + " named by HKLM\\" + kRunKey + "\\WindowsServices",
                                           "remove WindowsServices", "end"));
}

TEST_F(SourceSearch, WithNothingInTheQuarantineTheStartUpPlacesAreNotRead) {
    host.quarantined.clear();
    host.entries = {RunValue("HKCU")};
    search.AfterRecovery();
    EXPECT_EQ(host.entryReads, 0);
    EXPECT_THAT(host.questions, IsEmpty());
}

// The worm runs from the profile beside its Run value, and the user runs a script of their own.
TEST_F(SourceSearch, OnYesTheWormsProcessIsEndedFirstThenItsPlacesAreTakenAndTheUsersScriptRunsOn) {
    files.Put("C:\\Users\\u\\own.vbs", "' the user's own script\r\n");
    host.processes = {Wscript(1, kUsersScript), Wscript(2, kWorm)};
    host.entries = {RunValue("HKCU")};
    search.AfterRecovery();

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("Процесс: " + kWorm + "\r\nЗапускает: " + kPcScript + "\r\n"));
    EXPECT_THAT(host.questions[0], HasSubstr("Запись автозагрузки: HKCU\\" + kRunKey));
    EXPECT_THAT(host.questions[0], Not(HasSubstr("own.vbs")));
    EXPECT_THAT(changes.calls, ElementsAre("end " + kWorm, "begin", "quarantine " + kPcScript + " named by HKCU\\" + kRunKey + "\\WindowsServices",
                                           "remove WindowsServices", "end"));
    EXPECT_THAT(host.log, ::testing::Contains(":Остановлен процесс вируса: " + kWorm));
    ASSERT_EQ(host.processes.size(), 1u);
    EXPECT_EQ(host.processes[0].commandLine, kUsersScript);
    EXPECT_THAT(host.told, ElementsAre("Вирус остановлен и убран из автозагрузки, его файлы помещены в карантин."));
}

// Run from the stick by a double-click on a mask: the recovery took the script, no start-up place exists.
TEST_F(SourceSearch, AWormRunFromTheStickIsFoundByThePathJustTaken) {
    host.processes = {Wscript(3, "wscript.exe E:\\x.vbs")};
    search.AfterRecovery({"E:\\x.vbs"});

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("Запускает: E:\\x.vbs (этот файл только что снят с флешки в карантин)"));
    EXPECT_THAT(host.questions[0], HasSubstr("Остановить вирус?"));
    EXPECT_THAT(changes.calls, ElementsAre("end wscript.exe E:\\x.vbs"));
    EXPECT_THAT(host.told, ElementsAre("Вирус остановлен."));

    // A later search without that path ties nothing.
    host.processes = {Wscript(4, "wscript.exe E:\\x.vbs")};
    search.AfterRecovery();
    EXPECT_EQ(host.questions.size(), 1u);
}

TEST_F(SourceSearch, OnNoTheWormRunsOnAndIsNotAskedAboutAgainInThisRun) {
    host.processes = {Wscript(2, kWorm)};
    host.answer = [](const std::string&) { return false; };
    search.AfterRecovery();
    search.AfterRecovery();

    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_EQ(host.processes.size(), 1u);
    EXPECT_THAT(host.log.back(), ":Процесс вируса оставлен по вашему решению: " + kWorm);

    // Started again, it is another process: a question of its own.
    host.processes = {Wscript(5, kWorm)};
    search.AfterRecovery();
    EXPECT_EQ(host.questions.size(), 2u);
}

TEST_F(SourceSearch, AProcessWhoseCommandLineChangedWhileTheQuestionWasOpenIsLeftAlone) {
    host.processes = {Wscript(2, kWorm)};
    host.answer = [this](const std::string&) {
        host.processes[0].commandLine = kUsersScript;
        return true;
    };
    search.AfterRecovery();

    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_THAT(host.log.back(), ":Процесс изменился, пока шёл вопрос, и оставлен: " + kWorm);
    EXPECT_THAT(host.told, IsEmpty());
}

TEST_F(SourceSearch, AWormThatCouldNotBeEndedKeepsTheSignOutWords) {
    host.processes = {Wscript(2, kWorm)};
    host.entries = {RunValue("HKCU")};
    host.endingWorks = false;
    search.AfterRecovery();

    EXPECT_THAT(host.log, ::testing::Contains(":Не удалось остановить процесс вируса: " + kWorm));
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_THAT(host.told[0], HasSubstr("пока вы не выйдете из системы или не перезагрузите компьютер"));
}

TEST_F(SourceSearch, AProcessThatCouldNotBeReadIsNamedInTheLogOnceAndAnotherUsersNever) {
    pcsource::RunningProcess locked{.id = 9, .started = 1, .readable = false, .program = "guard.exe"};
    pcsource::RunningProcess others = Wscript(10, kWorm);
    others.owner = pcsource::RunningProcess::Owner::Other;
    host.processes = {locked, others};
    search.AfterRecovery();
    search.AfterRecovery();

    EXPECT_THAT(host.log, ElementsAre(":Процесс не удалось прочитать, он пропущен: guard.exe (№ 9)"));
    EXPECT_THAT(host.questions, IsEmpty());
}

// A stick may carry a copy of any program the PC has: a running Windows program and an installed
// updater that a Run value starts are neither asked about nor touched, and the log says why once.
TEST_F(SourceSearch, AWindowsProgramAndAnInstalledUpdaterOfTheQuarantinesBytesAreLeftAndNamedOnce) {
    const std::string notepad = "C:\\Windows\\system32\\notepad.exe";
    const std::string updater = "C:\\Program Files\\Vendor\\updater.exe";
    files.Put(notepad, "MZ notepad");
    files.Put(updater, "MZ updater");
    files.Put("Q:\\quarantine\\run\\payload-2.bin", "MZ notepad");
    files.Put("Q:\\quarantine\\run\\payload-3.bin", "MZ updater");
    host.quarantined = {{"Q:\\quarantine\\run\\payload-2.bin", 10}, {"Q:\\quarantine\\run\\payload-3.bin", 10}};
    host.processes = {{.id = 7, .started = 1, .program = notepad, .commandLine = "notepad.exe"}};
    StartupEntry value = RunValue("HKCU");
    value.data = value.command = "\"" + updater + "\" /tray";
    host.entries = {value};
    search.AfterRecovery();
    search.AfterRecovery();

    EXPECT_THAT(host.questions, IsEmpty());
    EXPECT_THAT(changes.calls, IsEmpty());
    EXPECT_THAT(host.log, ElementsAre(":Совпадает с файлом из карантина, но не тронут (программа Windows): " + notepad,
                                      ":Совпадает с файлом из карантина, но не тронут (установленная программа): " + updater));
    EXPECT_EQ(host.processes.size(), 1u);
    EXPECT_FALSE(search.WormLeftRunning());
}

// A worm run from the profile with no start-up place: once it is stopped, its script goes to the
// quarantine too, named by the process that ran it.
TEST_F(SourceSearch, OnYesTheWormsOwnScriptGoesToTheQuarantineOnceItsProcessIsStopped) {
    host.processes = {Wscript(2, kWorm)};
    search.AfterRecovery();

    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_THAT(host.questions[0], HasSubstr("Остановить вирус, а его файлы поместить в карантин?"));
    EXPECT_THAT(changes.calls, ElementsAre("end " + kWorm, "begin", "quarantine " + kPcScript + " named by процесса " + kWorm,
                                           "end"));
    EXPECT_THAT(host.log, ::testing::Contains(":Помещён в карантин с компьютера: " + kPcScript));
    EXPECT_THAT(host.told, ElementsAre("Вирус остановлен, его файлы помещены в карантин."));
    EXPECT_FALSE(search.WormLeftRunning());
}

TEST_F(SourceSearch, AStoppedWormsScriptThatChangedMeanwhileStays) {
    host.processes = {Wscript(2, kWorm)};
    host.afterEnding = [this] { files.Put(kPcScript, "' rewritten\r\n"); };
    search.AfterRecovery();
    EXPECT_THAT(changes.calls, ElementsAre("end " + kWorm));
    EXPECT_THAT(host.log.back(), ":Файл остановленного процесса изменился и оставлен на компьютере: " + kPcScript);
    EXPECT_THAT(host.told, ElementsAre("Вирус остановлен."));
}

// The watch's later rounds on the stick it masks need to know that the worm runs by the user's choice.
TEST_F(SourceSearch, AWormLeftByTheUserOrNotEndedIsKnownToRunOnUntilItIsGone) {
    host.processes = {Wscript(2, kWorm)};
    host.answer = [](const std::string&) { return false; };
    EXPECT_TRUE(search.AfterRecovery());
    EXPECT_TRUE(search.WormLeftRunning());
    EXPECT_TRUE(search.AfterRecovery());
    EXPECT_TRUE(search.WormLeftRunning()) << "not asked again, still running";
    host.processes.clear();
    EXPECT_FALSE(search.AfterRecovery());
    EXPECT_FALSE(search.WormLeftRunning());

    host.processes = {Wscript(3, kWorm)};
    host.answer = [](const std::string&) { return true; };
    host.endingWorks = false;
    EXPECT_TRUE(search.AfterRecovery());
    EXPECT_TRUE(search.WormLeftRunning());
}

// A stick recovered while the question is open asks for a look of its own: it comes once the open
// look ends, which keeps its own answer.
TEST_F(SourceSearch, ALookAskedForInsideAnotherOnesQuestionComesAfterItAndChangesNoAnswer) {
    host.processes = {Wscript(2, kWorm)};
    std::optional<bool> nested;
    host.answer = [&](const std::string&) {
        if (!nested) {
            host.processes.push_back(Wscript(3, kWorm));  // started meanwhile
            nested = search.AfterRecovery();
            EXPECT_EQ(host.questions.size(), 1u) << "not while the first is open";
        }
        return host.questions.size() == 2;
    };
    EXPECT_TRUE(search.AfterRecovery()) << "the first look's worm was left running";
    EXPECT_EQ(nested, false);
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_THAT(host.questions[1], HasSubstr("Остановить вирус"));
}

// An empty script on the stick ties no empty file of the PC, and a log that "start" opens is no code.
TEST_F(SourceSearch, EmptyFilesAndADocumentThatStartOpensAreNoSource) {
    const std::string emptyCopy = "Q:\\quarantine\\run\\payload-2.bin";
    const std::string startupFile = "C:\\Startup\\empty.vbs";
    const std::string log = "C:\\Users\\u\\log.txt";
    files.Put(emptyCopy, "");
    files.Put(startupFile, "");
    files.Put(log, "");
    host.quarantined = {{emptyCopy, 0}};
    StartupEntry value = RunValue("HKCU");
    value.data = value.command = "cmd /c start " + log;
    host.entries = {value, {.kind = StartupEntry::Kind::StartupFile, .name = startupFile}};
    search.AfterRecovery();

    EXPECT_THAT(host.questions, IsEmpty());
    EXPECT_THAT(host.log, IsEmpty());
    EXPECT_THAT(changes.calls, IsEmpty());
}

TEST(SourceTexts, HostileTextsAreShownWithoutControlCharactersAndCutAtAWholeCharacter) {
    EXPECT_EQ(pcsource::Shown("a\r\nb\tc"), "a??b?c");
    EXPECT_EQ(pcsource::Shown("абв", 3), "а…");
    EXPECT_EQ(pcsource::Shown("абв", 4), "аб…");
}

}  // namespace
}  // namespace zorvel::testing
