#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pcsource/StartedFiles.h"
#include "tests/pcsource/FakePcFiles.h"

namespace zorvel::testing {
namespace {

using pcsource::FilesStartedBy;
using pcsource::LocalFilePath;
using ::testing::ElementsAreArray;

struct CommandCase {
    const char* what;
    std::string line;
    std::vector<std::string> started;
};

// Files that exist, for the unquoted program paths with blanks the system tries one by one.
FakePcFiles ExistingPrograms() {
    FakePcFiles files;
    files.Put("C:\\Program Files\\Tool\\tool.exe", "tool");
    files.Put("C:\\Users\\u\\AppData\\Roaming\\My App\\app.exe", "app");
    files.Put("C:\\Users\\u\\AppData\\Roaming\\My.exe", "an unrelated program the system would start first");
    return files;
}

TEST(StartedFiles, ATableOfStartUpCommandLines) {
    const std::string script = "C:\\Users\\u\\AppData\\Roaming\\x\\x.vbs";
    const std::string wscript = "C:\\Windows\\System32\\wscript.exe";
    const std::vector<CommandCase> cases = {
        {"the virus's own line", "wscript.exe //B \"" + script + "\"", {script}},
        {"a quoted runner: never its own program", "\"" + wscript + "\" //B //Nologo " + script, {script}},
        {"an unquoted runner", wscript + " /e:VBScript " + script, {script}},
        {"a runner handed nothing", "\"" + wscript + "\"", {}},
        {"cscript in lower case without .exe", "cscript " + script, {script}},
        {"cmd starting the script", "cmd /c start \"\" \"" + script + "\"", {script}},
        {"cmd with a nested command line", "cmd.exe /c \"start wscript " + script + " & exit\"", {script}},
        {"cmd carets", "cmd /c start wscript C:\\Users\\u\\AppData\\Roaming\\x\\^x.vbs", {script}},
        {"rundll32: the library before the comma", "rundll32.exe C:\\ProgramData\\lib.dat,Start", {"C:\\ProgramData\\lib.dat"}},
        {"regsvr32 /i:", "regsvr32 /s /i:C:\\ProgramData\\x.sct scrobj.dll", {"C:\\ProgramData\\x.sct"}},
        {"mshta", "mshta.exe C:\\ProgramData\\x.hta", {"C:\\ProgramData\\x.hta"}},
        {"cmd reading its commands from a file", "cmd /r <C:\\ProgramData\\x.dat & cmd<\"C:\\x y\\y.txt\"",
         {"C:\\ProgramData\\x.dat", "C:\\x y\\y.txt"}},
        {"a file cmd writes is not started", "cmd /c start C:\\x\\x.vbs >C:\\x\\log.bat 2>>C:\\x\\err.cmd",
         {"C:\\x\\x.vbs"}},
        {"PowerShell -File", "powershell -w hidden -File 'C:\\ProgramData\\x.ps1'", {"C:\\ProgramData\\x.ps1"}},
        {"a program of its own, quoted, arguments not files", "\"C:\\ProgramData\\x\\x.exe\" C:\\ProgramData\\y.vbs",
         {"C:\\ProgramData\\x\\x.exe"}},
        {"a program named without .exe", "\"C:\\ProgramData\\x\\virus\" /run", {"C:\\ProgramData\\x\\virus.exe"}},
        {"an unquoted path with blanks as the system finds it", "C:\\Program Files\\Tool\\tool.exe /tray",
         {"C:\\Program Files\\Tool\\tool.exe"}},
        {"the shortest run of words that is a file wins",
         "C:\\Users\\u\\AppData\\Roaming\\My App\\app.exe", {"C:\\Users\\u\\AppData\\Roaming\\My.exe"}},
        {"an unquoted path that is no file: its first word", "C:\\No Such\\x.exe", {"C:\\No.exe"}},
        {"another drive letter, lower case", "wscript d:\\x\\x.vbs", {"D:\\x\\x.vbs"}},
        {"a variable left unexpanded", "wscript //B \"%APPDATA%\\x\\x.vbs\"", {}},
        {"relative names", "wscript x.vbs ..\\y.vbs \\z.vbs", {}},
        {"a network path", "wscript \\\\server\\share\\x.vbs", {}},
        {"a device path", "wscript \\\\?\\C:\\x.vbs \\\\.\\C:\\y.vbs", {}},
        {"a stream", "wscript C:\\x\\x.txt:hidden.vbs", {}},
        {"a parent name", "wscript C:\\Windows\\..\\x.vbs", {}},
        {"a device name", "wscript C:\\x\\con.vbs", {}},
        {"a runner-less program's arguments are not followed", "notepad.exe C:\\x\\x.vbs", {}},
        {"the same file twice, any case", "cmd /c start " + script + " & start C:\\USERS\\u\\appdata\\roaming\\x\\X.VBS",
         {script}},
        {"empty", "", {}},
        {"blanks", "   \t ", {}},
        {"garbage", "\"\x01\x02\xff\xfe:\\\\\"\"\"", {}},
        {"an unclosed quote", "\"C:\\ProgramData\\x\\x.exe", {"C:\\ProgramData\\x\\x.exe"}},
    };
    for (const CommandCase& c : cases) {
        FakePcFiles files = ExistingPrograms();
        EXPECT_THAT(FilesStartedBy(c.line, files), ElementsAreArray(c.started)) << c.what << ": " << c.line;
    }
}

TEST(StartedFiles, ALongCommandLineIsReadUpToTheLimitAndNotBeyond) {
    FakePcFiles files;
    const std::string tail = " C:\\x\\x.vbs";
    const std::string padding = "wscript //B" + std::string(1000, ' ');
    std::string fits = padding + std::string(pcsource::kMaxCommandLineBytes - padding.size() - tail.size(), ' ') + tail;
    ASSERT_EQ(fits.size(), pcsource::kMaxCommandLineBytes);
    EXPECT_THAT(FilesStartedBy(fits, files), ElementsAreArray({"C:\\x\\x.vbs"}));
    EXPECT_TRUE(FilesStartedBy(" " + fits, files).empty());
}

TEST(StartedFiles, NoMoreNamesThanTheLimitFromOneLine) {
    FakePcFiles files;
    std::string line = "cmd /c";
    for (int i = 0; i < 200; ++i) line += " & start C:\\x\\" + std::to_string(i) + ".vbs";
    const auto started = FilesStartedBy(line, files);
    ASSERT_EQ(started.size(), pcsource::kMaxStartedFiles);
    EXPECT_EQ(started.front(), "C:\\x\\0.vbs");
}

TEST(StartedFiles, LocalFilePathsAreNormalisedAsTheSystemReadsThem) {
    EXPECT_EQ(LocalFilePath("c:/dir//x.vbs. "), "C:\\dir\\x.vbs");
    EXPECT_EQ(LocalFilePath("C:\\dir\\.\\x.vbs"), "C:\\dir\\x.vbs");
    EXPECT_EQ(LocalFilePath("C:\\"), std::nullopt);
    EXPECT_EQ(LocalFilePath("C:x.vbs"), std::nullopt);
    EXPECT_EQ(LocalFilePath("1:\\x.vbs"), std::nullopt);
}

TEST(StartedFiles, AShortcutStandsForItsTargetAndArguments) {
    cure::ShellLink link;
    link.environmentPath = "%windir%\\system32\\wscript.exe";
    link.arguments = "//B C:\\x\\x.vbs";
    const auto expand = [](const std::string& path) {
        return path == "%windir%\\system32\\wscript.exe" ? std::string("C:\\Windows\\system32\\wscript.exe") : path;
    };
    EXPECT_EQ(pcsource::CommandOfShortcut(link, expand), "\"C:\\Windows\\system32\\wscript.exe\" //B C:\\x\\x.vbs");
    link.linkInfoPath = "C:\\Windows\\System32\\cmd.exe";
    EXPECT_EQ(pcsource::CommandOfShortcut(link, expand), "\"C:\\Windows\\System32\\cmd.exe\" //B C:\\x\\x.vbs");
    EXPECT_EQ(pcsource::CommandOfShortcut({}, expand), "");
}

}  // namespace
}  // namespace zorvel::testing
