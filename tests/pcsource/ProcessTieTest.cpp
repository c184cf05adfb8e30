// Which running processes run the virus: by the quarantine's bytes, or by the very path a
// recovery just took off a stick, and only this user's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "pcsource/ProcessTie.h"
#include "tests/pcsource/FakePcFiles.h"

namespace zorvel::testing {
namespace {

using pcsource::RunningProcess;
using Owner = RunningProcess::Owner;

const std::string kScript = "' the virus's script\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
const std::string kCopy = "Q:\\quarantine\\2024-05-01 10-00-00 E\\payload-1.bin";
const std::string kWscript = "C:\\windows\\system32\\wscript.exe";
const std::string kAppData = "C:\\Users\\u\\AppData\\Roaming";
const std::string kTaken = "E:\\WindowsServices\\helper.vbs";  // what the recovery just took

RunningProcess Process(std::string program, std::string commandLine, std::string currentFolder = "C:\\Users\\u",
                       Owner owner = Owner::ThisUser) {
    return {.id = 42, .started = 7, .owner = owner, .program = std::move(program),
            .commandLine = std::move(commandLine), .currentFolder = std::move(currentFolder)};
}

struct TieCase {
    const char* what;
    std::map<std::string, std::string> pcFiles;  // path -> bytes
    RunningProcess process;
    std::vector<std::string> tied;  // the files that tie it; empty: left alone
};

TEST(ProcessTie, TheQuarantinesBytesOrThePathJustTakenTieAProcessAndNothingElse) {
    const std::string script = kAppData + "\\x\\helper.vbs";
    const std::string ownScript = kAppData + "\\mine\\helper.vbs";
    const std::string worm = kAppData + "\\x\\svchost.exe";
    RunningProcess unreadable = Process(worm, "");
    unreadable.readable = false;
    const std::vector<TieCase> cases = {
        {"a program file that is the quarantine's bytes", {{worm, kScript}}, Process(worm, "\"" + worm + "\" /s"), {worm}},
        {"a script host handed the quarantine's bytes", {{script, kScript}},
         Process(kWscript, "wscript.exe //B \"" + script + "\""), {script}},
        {"a relative name from the process's current folder", {{script, kScript}},
         Process(kWscript, "wscript.exe //B /e:VBScript helper.vbs", kAppData + "\\x\\"), {script}},
        {"the path the recovery just took, gone from the stick", {},
         Process(kWscript, "\"C:\\windows\\system32\\wscript.exe\" E:\\WindowsServices\\helper.vbs"), {kTaken}},
        {"the path just taken as a relative name on the stick", {},
         Process(kWscript, "wscript /e:VBScript WindowsServices\\helper.vbs", "E:\\"), {kTaken}},
        {"the path just taken, a file of other bytes there again", {{kTaken, "' the user's own\r\n"}},
         Process(kWscript, "wscript.exe " + kTaken), {}},
        {"the library rundll32 loads", {{kAppData + "\\x\\x.dll", kScript}},
         Process("C:\\windows\\system32\\rundll32.exe", "rundll32.exe " + kAppData + "\\x\\x.dll,Start"),
         {kAppData + "\\x\\x.dll"}},
        {"a runner whose unquoted path has blanks", {{script, kScript}},
         Process("C:\\Program Files\\Tools\\cscript.exe", "C:\\Program Files\\Tools\\cscript.exe " + script), {script}},
        {"the user's own script of the same name", {{ownScript, "' the user's own helper.vbs\r\n"}},
         Process(kWscript, "wscript.exe \"" + ownScript + "\""), {}},
        {"a runner whose own program is the quarantine's bytes", {{kWscript, kScript}, {ownScript, "mine"}},
         Process(kWscript, "wscript.exe \"" + ownScript + "\""), {}},
        {"a program that only gets the file as a document", {{script, kScript}},
         Process("C:\\windows\\notepad.exe", "notepad.exe " + script), {}},
        {"another user's process", {{script, kScript}},
         Process(kWscript, "wscript.exe " + script, "C:\\", Owner::Other), {}},
        {"this program", {{worm, kScript}}, Process(worm, worm, "C:\\", Owner::ThisProgram), {}},
        {"a process that could not be read", {{worm, kScript}}, unreadable, {}},
    };
    for (const TieCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePcFiles files;
        files.Put(kCopy, kScript);
        for (const auto& [path, bytes] : c.pcFiles) files.Put(path, bytes);
        const auto tied = pcsource::FindTiedProcesses({c.process}, {{kCopy, kScript.size()}}, files,
                                                      {drive::FoldName(kTaken)});
        std::vector<std::string> paths;
        for (const auto& found : tied)
            for (const auto& file : found.files) paths.push_back(file.path);
        EXPECT_EQ(paths, c.tied);
    }
}

TEST(ProcessTie, AProcessRunningTheUsersOwnFileIsLeftAlone) {
    const std::string script = kAppData + "\\x\\helper.vbs";
    FakePcFiles files;
    files.Put(kCopy, kScript);
    files.Put(script, kScript);
    const auto tied = pcsource::FindTiedProcesses({Process(kWscript, "wscript.exe " + script)}, {{kCopy, kScript.size()}},
                                                  files, {}, [&](const std::string& path) { return path == script; });
    EXPECT_TRUE(tied.empty());
}

TEST(ProcessTie, TheSameTieNeedsTheSameProcessAndCommandLine) {
    const pcsource::TiedProcess asked{Process(kWscript, "wscript.exe " + kTaken), {{kTaken, ""}}};
    pcsource::TiedProcess now = asked;
    EXPECT_TRUE(pcsource::SameTie(asked, now));
    now.process.commandLine = "wscript.exe  " + kTaken;
    EXPECT_FALSE(pcsource::SameTie(asked, now)) << "a changed command line";
    now = asked;
    now.process.started = 8;
    EXPECT_FALSE(pcsource::SameTie(asked, now)) << "a later process under the same id";
}

}  // namespace
}  // namespace zorvel::testing
