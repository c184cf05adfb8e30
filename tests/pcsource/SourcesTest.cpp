#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pcsource/Sources.h"
#include "tests/pcsource/FakePcFiles.h"

namespace zorvel::testing {
namespace {

using pcsource::FindSources;
using pcsource::QuarantinedFile;
using pcsource::StartupEntry;

const std::string kScript = "' the virus's script\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
const std::string kCopy = "Q:\\quarantine\\2024-05-01 10-00-00 E\\payload-1.bin";
const std::string kAppData = "C:\\Users\\u\\AppData\\Roaming";
const std::string kStartup = kAppData + "\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";

StartupEntry RunValue(const std::string& command) {
    return {.kind = StartupEntry::Kind::RunValue, .hive = "HKCU", .key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
            .name = "WindowsServices", .valueType = 1, .data = command, .command = command};
}

StartupEntry StartupFile(const std::string& path, const std::string& command = {}) {
    return {.kind = StartupEntry::Kind::StartupFile, .name = path, .command = command};
}

StartupEntry Task(std::vector<std::string> actions) {
    return {.kind = StartupEntry::Kind::ScheduledTask, .name = "\\Microsoft\\Windows\\Update", .actions = std::move(actions)};
}

struct DecisionCase {
    const char* what;
    std::map<std::string, std::string> pcFiles;  // path -> bytes
    StartupEntry entry;
    std::vector<std::string> tied;  // the PC's files tied to the quarantine; empty: no source
};

TEST(Sources, OnlyTheQuarantinesBytesMakeASource) {
    const std::string script = kAppData + "\\x\\x.vbs";
    std::string oneByteOff = kScript;
    oneByteOff[5] ^= 1;
    const std::vector<DecisionCase> cases = {
        {"the virus's Run value", {{script, kScript}}, RunValue("wscript.exe //B \"" + script + "\""), {script}},
        {"a copy in the Startup folder", {{kStartup + "\\x.vbs", kScript}}, StartupFile(kStartup + "\\x.vbs"),
         {kStartup + "\\x.vbs"}},
        {"a Startup copy under another name", {{kStartup + "\\update.js", kScript}}, StartupFile(kStartup + "\\update.js"),
         {kStartup + "\\update.js"}},
        {"a Startup file of a type that runs nothing, whatever its bytes", {{kStartup + "\\readme.txt", kScript}},
         StartupFile(kStartup + "\\readme.txt"), {}},
        {"a Startup shortcut that starts the copy", {{kStartup + "\\x.lnk", "link bytes"}, {script, kScript}},
         StartupFile(kStartup + "\\x.lnk", "\"C:\\Windows\\System32\\wscript.exe\" " + script), {script}},
        {"cmd /c start", {{script, kScript}}, RunValue("cmd /c start \"\" " + script), {script}},
        {"the program itself is the copy", {{kAppData + "\\x\\x.exe", kScript}}, RunValue(kAppData + "\\x\\x.exe /s"),
         {kAppData + "\\x\\x.exe"}},
        {"a different script of the same name", {{script, "' the user's own x.vbs\r\n"}},
         RunValue("wscript.exe //B \"" + script + "\""), {}},
        {"one byte different", {{script, oneByteOff}}, RunValue("wscript.exe //B \"" + script + "\""), {}},
        {"one byte longer", {{script, kScript + " "}}, RunValue("wscript.exe //B \"" + script + "\""), {}},
        {"a Startup file that differs by one byte", {{kStartup + "\\x.vbs", oneByteOff}}, StartupFile(kStartup + "\\x.vbs"),
         {}},
        {"a named file that does not exist", {}, RunValue("wscript.exe //B \"" + script + "\""), {}},
        {"a copy named only through an unexpanded variable", {{script, kScript}},
         RunValue("wscript.exe //B \"%APPDATA%\\x\\x.vbs\""), {}},
        {"a copy that a program of its own only gets as an argument", {{script, kScript}},
         RunValue("C:\\Program Files\\Tool\\tool.exe " + script), {}},
        {"garbage", {{script, kScript}}, RunValue("\"\"\"\x01 ::: \\\\"), {}},
        {"a task that runs the script with the script host", {{script, kScript}},
         Task({"\"C:\\Windows\\System32\\wscript.exe\" //B " + script}), {script}},
        {"a task that runs the copy itself", {{kAppData + "\\x\\x.exe", kScript}}, Task({"\"" + kAppData + "\\x\\x.exe\""}),
         {kAppData + "\\x\\x.exe"}},
        {"a task whose second action runs the copy", {{script, kScript}},
         Task({"\"C:\\Windows\\notepad.exe\"", "\"C:\\Windows\\System32\\cmd.exe\" /c start \"\" " + script}), {script}},
        {"the user's own task, other bytes", {{script, "' the user's own backup script\r\n"}},
         Task({"\"C:\\Windows\\System32\\wscript.exe\" " + script}), {}},
        {"a task with no action that starts a program", {{script, kScript}}, Task({}), {}},
    };
    for (const DecisionCase& c : cases) {
        FakePcFiles files;
        files.Put(kCopy, kScript);
        for (const auto& [path, bytes] : c.pcFiles) files.Put(path, bytes);
        const auto sources = FindSources({c.entry}, {{kCopy, kScript.size()}}, files);
        std::vector<std::string> tied;
        for (const auto& source : sources) {
            for (const auto& file : source.files) {
                tied.push_back(file.path);
                EXPECT_EQ(file.quarantinedCopy, kCopy) << c.what;
            }
        }
        EXPECT_EQ(tied, c.tied) << c.what;
    }
}

TEST(Sources, BytesAreComparedOnlyWhenTheSizesAgree) {
    FakePcFiles files;
    files.Put(kCopy, kScript);
    files.Put("C:\\x\\big.vbs", kScript + kScript);
    files.Put("C:\\x\\same.vbs", kScript);
    const std::vector<QuarantinedFile> quarantined = {{kCopy, kScript.size()}, {"Q:\\other.bin", 3}};
    EXPECT_TRUE(FindSources({RunValue("wscript C:\\x\\big.vbs")}, quarantined, files).empty());
    EXPECT_EQ(files.byteComparisons, 0);
    EXPECT_EQ(FindSources({RunValue("wscript C:\\x\\same.vbs")}, quarantined, files).size(), 1u);
    EXPECT_EQ(files.byteComparisons, 1);
}

// A stick can put a copy of the system's script host into the quarantine: the entries that name
// the host are still judged by the script they hand it, on the start-up side and the process side.
TEST(Sources, TheRunnersOwnBytesInTheQuarantineShieldNothing) {
    const std::string wscript = "C:\\Windows\\System32\\wscript.exe";
    const std::string host = "MZ the script host";
    const std::string hostCopy = "Q:\\quarantine\\2024-05-01 09-00-00 E\\payload-1.bin";
    const std::string script = kAppData + "\\x\\x.vbs";
    FakePcFiles files;
    files.Put(wscript, host);
    files.Put(hostCopy, host);
    files.Put(kCopy, kScript);
    files.Put(script, kScript);
    const std::vector<QuarantinedFile> quarantined = {{hostCopy, host.size()}, {kCopy, kScript.size()}};
    std::vector<pcsource::LeftFile> left;
    const auto sources = FindSources({RunValue("\"" + wscript + "\" //B " + script),
                                      StartupFile(kStartup + "\\x.lnk", "\"" + wscript + "\" " + script)},
                                     quarantined, files, {}, {}, &left);
    ASSERT_EQ(sources.size(), 2u);
    for (const auto& source : sources) {
        ASSERT_EQ(source.files.size(), 1u);
        EXPECT_EQ(source.files.front().path, script);
    }
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(FindSources({RunValue("\"" + wscript + "\" //B C:\\Users\\u\\own.vbs")}, quarantined, files).empty());
}

struct UsersFileCase {
    const char* what;
    StartupEntry entry;
    std::set<std::string> usersFiles;
    bool source;
};

// An entry that starts a file the user said is theirs, or is one, is never a source, even when
// it also starts a copy of the quarantine's bytes: taking it away would stop the user's file too.
// Only the entries tied to the quarantine cost a question.
TEST(Sources, AnEntryOfTheUsersOwnFileIsNoSource) {
    const std::string script = "C:\\x\\x.vbs";
    const std::string own = "C:\\x\\own.vbs";
    const std::string startupFile = kStartup + "\\x.vbs";
    const std::vector<UsersFileCase> cases = {
        {"the tied file is the user's", RunValue("wscript " + script), {script}, false},
        {"another file it starts is the user's", RunValue("cmd /c start " + script + " & start " + own), {own}, false},
        {"the Startup file is the user's", StartupFile(startupFile), {startupFile}, false},
        {"the user's file is another entry's", RunValue("wscript " + script), {own}, true},
        {"no files of the user's", RunValue("wscript " + script), {}, true},
    };
    for (const UsersFileCase& c : cases) {
        FakePcFiles files;
        files.Put(kCopy, kScript);
        files.Put(script, kScript);
        files.Put(own, "' the user's own script\r\n");
        files.Put(startupFile, kScript);
        std::vector<std::string> asked;
        const auto isUsersFile = [&](const std::string& path) {
            asked.push_back(path);
            return c.usersFiles.contains(path);
        };
        const auto sources = FindSources({c.entry}, {{kCopy, kScript.size()}}, files, {}, isUsersFile);
        EXPECT_EQ(sources.size(), c.source ? 1u : 0u) << c.what;
        EXPECT_FALSE(asked.empty()) << c.what;
    }
    FakePcFiles files;
    files.Put(kCopy, kScript);
    files.Put(own, "' the user's own script\r\n");
    int asked = 0;
    FindSources({RunValue("wscript " + own)}, {{kCopy, kScript.size()}}, files, {}, [&](const std::string&) {
        ++asked;
        return true;
    });
    EXPECT_EQ(asked, 0) << "an entry tied to nothing is not asked about";
}

TEST(Sources, AFileTakenEarlierInThisRunStillTiesItsOtherEntries) {
    FakePcFiles files;
    const std::vector<QuarantinedFile> quarantined = {{kCopy, kScript.size()}};
    const std::set<std::string> taken = {"c:\\x\\x.vbs"};
    const auto sources = FindSources({RunValue("wscript C:\\x\\x.vbs")}, quarantined, files, taken);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].files[0].quarantinedCopy, "");
    // Back again with other bytes: judged by its bytes like any file.
    files.Put("C:\\x\\x.vbs", "other");
    EXPECT_TRUE(FindSources({RunValue("wscript C:\\x\\x.vbs")}, quarantined, files, taken).empty());
}

}  // namespace
}  // namespace zorvel::testing
