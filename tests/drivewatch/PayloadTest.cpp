#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drivewatch/Payload.h"

// A shortcut is written with only the fields that matter to it; the others stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorvel::drivewatch {
namespace {

using ::testing::ElementsAreArray;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// Existing files by path, matched without regard to case; folders are not files. Every question
// is kept, so that a test can see what the rule asked about.
class FakeDriveFiles : public DriveFiles {
public:
    explicit FakeDriveFiles(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            files_.insert(Lower(path));
        }
    }
    bool IsFile(const std::string& path) override {
        asked.push_back(path);
        return files_.contains(Lower(path));
    }
    std::vector<std::string> asked;

private:
    std::set<std::string> files_;
};

// A question the rule may ask: an absolute path on drive E, in the form the payload list uses.
bool IsNormalisedOnDriveE(const std::string& path) {
    if (!path.starts_with("E:\\") || path.size() == 3 || path.ends_with("\\")) {
        return false;
    }
    const std::string names = "\\" + path.substr(3) + "\\";
    return names.find('/') == std::string::npos && names.find("\\\\") == std::string::npos &&
           names.find("\\.\\") == std::string::npos && names.find("\\..\\") == std::string::npos &&
           names.find(':') == std::string::npos;
}

const char kCmd[] = "C:\\Windows\\System32\\cmd.exe";
const char kCmdVariable[] = "%windir%\\system32\\cmd.exe";

struct PayloadCase {
    const char* name;
    ShellLink link;
    std::vector<std::string> files;  // the existing files (a file outside drive E tempts a wrong rule)
    std::vector<std::string> payload;
};

std::ostream& operator<<(std::ostream& out, const PayloadCase& c) {
    return out << c.name;
}

const PayloadCase kPayloadCases[] = {
    // The virus's own forms.
    {"CmdStartsScriptThenOpensFolder",
     {.linkInfoPath = kCmd,
      .environmentPath = kCmdVariable,
      .relativePath = "..\\..\\Windows\\System32\\cmd.exe",
      .arguments = "/c start wscript /e:VBScript.Encode WindowsServices\\movemenoreg.vbs & start explorer \"Photos\""},
     {"E:\\WindowsServices\\movemenoreg.vbs", "E:\\Photos\\a.jpg"},
     {"E:\\WindowsServices\\movemenoreg.vbs"}},
    {"CmdWholeCommandQuoted",
     {.environmentPath = kCmdVariable,
      .arguments = "/c \"start wscript.exe //B \"helper.vbs\" && start explorer Photos\""},
     {"E:\\helper.vbs"},
     {"E:\\helper.vbs"}},
    {"CmdStartWithEmptyTitle",
     {.environmentPath = kCmdVariable, .arguments = "/c start \"\" helper.vbs&exit"},
     {"E:\\helper.vbs"},
     {"E:\\helper.vbs"}},
    {"CmdCaretsHideTheNames",
     {.environmentPath = kCmdVariable, .arguments = "/c st^art wscr^ipt hel^per.v^bs"},
     {"E:\\helper.vbs"},
     {"E:\\helper.vbs"}},
    {"RundllLibraryOfAnyExtension",
     {.linkInfoPath = "C:\\WINDOWS\\system32\\RUNDLL32.EXE", .arguments = "~$WQ.FAT32,Main"},
     {"E:\\~$WQ.FAT32"},
     {"E:\\~$WQ.FAT32"}},
    {"RundllQuotedLibraryWithSpace",
     {.environmentPath = "%windir%\\system32\\rundll32.exe", .arguments = "\"E:\\x y.dat\",Start"},
     {"E:\\x y.dat"},
     {"E:\\x y.dat"}},
    {"RundllStartedByCmd",
     {.environmentPath = kCmdVariable, .arguments = "/c start rundll32 ~$WQ.FAT32,Main & start explorer Photos"},
     {"E:\\~$WQ.FAT32"},
     {"E:\\~$WQ.FAT32"}},
    {"RegsvrLibraryAndScriptlet",
     {.relativePath = "regsvr32", .arguments = "/s /n /i:setup.sct ~$lib.bin"},
     {"E:\\setup.sct", "E:\\~$lib.bin"},
     {"E:\\setup.sct", "E:\\~$lib.bin"}},
    {"TargetIsScriptInRoot",
     {.idListPath = "E:\\helper.vbs", .linkInfoPath = "E:\\helper.vbs", .relativePath = ".\\helper.vbs"},
     {"E:\\helper.vbs"},
     {"E:\\helper.vbs"}},
    {"TargetRelativeInFolder",
     {.relativePath = ".\\dir\\x.js"},
     {"E:\\dir\\x.js"},
     {"E:\\dir\\x.js"}},

    // Where names are taken from.
    {"RelativeNameFromWorkingFolderOnDrive",
     {.environmentPath = kCmdVariable, .workingDir = "E:\\WindowsServices\\", .arguments = "/c start helper.vbs"},
     {"E:\\WindowsServices\\helper.vbs", "E:\\helper.vbs"},
     {"E:\\WindowsServices\\helper.vbs"}},
    {"RelativeNameFromRootWhenWorkingFolderIsOffDrive",
     {.environmentPath = kCmdVariable, .workingDir = "C:\\Windows", .arguments = "/c start helper.vbs"},
     {"C:\\Windows\\helper.vbs", "E:\\helper.vbs"},
     {"E:\\helper.vbs"}},
    {"DriveRelativeNameFromWorkingFolder",
     {.environmentPath = kCmdVariable, .workingDir = "e:\\tools", .arguments = "/c start E:helper.vbs"},
     {"E:\\tools\\helper.vbs", "E:\\helper.vbs"},
     {"E:\\tools\\helper.vbs"}},
    {"RootedNameFromRoot",
     {.environmentPath = kCmdVariable, .workingDir = "E:\\tools", .arguments = "/c start \\dir\\x.vbs"},
     {"E:\\tools\\dir\\x.vbs", "E:\\dir\\x.vbs"},
     {"E:\\dir\\x.vbs"}},
    {"LetterInOtherCase",
     {.linkInfoPath = "C:\\Windows\\System32\\WScript.exe", .arguments = "e:\\helper.vbs"},
     {"E:\\helper.vbs"},
     {"E:\\helper.vbs"}},
    {"DotDotInsideDriveNormalised",
     {.environmentPath = kCmdVariable, .arguments = "/c start e:/dir//sub/./..\\x.vbs."},
     {"E:\\dir\\x.vbs"},
     {"E:\\dir\\x.vbs"}},
    {"PowerShellFile",
     {.linkInfoPath = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe",
      .arguments = "-NoProfile -ExecutionPolicy Bypass -WindowStyle Hidden -File x.ps1"},
     {"E:\\x.ps1", "E:\\Bypass"},
     {"E:\\x.ps1"}},
    {"PowerShellCommandInQuotes",
     {.relativePath = "pwsh.exe", .arguments = "-c \"& 'E:\\x y.ps1'; exit\""},
     {"E:\\x y.ps1"},
     {"E:\\x y.ps1"}},
    {"MshtaApplication",
     {.environmentPath = "%windir%\\system32\\mshta.exe", .arguments = "E:\\app.hta"},
     {"E:\\app.hta"},
     {"E:\\app.hta"}},
    {"SameFileNamedThriceGivenOnce",
     {.environmentPath = kCmdVariable,
      .arguments = "/c start wscript helper.vbs & start wscript E:\\HELPER.VBS & start .\\Helper.vbs & start y.bat"},
     {"E:\\helper.vbs", "E:\\y.bat"},
     {"E:\\helper.vbs", "E:\\y.bat"}},
    {"ProgramOnDriveIsPayloadAndRunsItsArguments",
     {.linkInfoPath = "E:\\cmd.exe", .arguments = "/c x.bat"},
     {"E:\\cmd.exe", "E:\\x.bat"},
     {"E:\\cmd.exe", "E:\\x.bat"}},

    // Nothing to take.
    {"EmptyLink", {}, {"E:\\helper.vbs"}, {}},
    {"DocumentTargets",
     {.idListPath = "E:\\report.docx", .linkInfoPath = "E:\\notes.txt", .relativePath = ".\\notes.txt"},
     {"E:\\notes.txt", "E:\\report.docx"},
     {}},
    {"FolderTarget", {.linkInfoPath = "E:\\setup.exe"}, {"E:\\setup.exe\\a.txt"}, {}},
    {"PathEndingAsFolderIsNoFile",
     {.linkInfoPath = "E:\\helper.vbs\\", .relativePath = "helper.vbs\\."},
     {"E:\\helper.vbs"},
     {}},
    {"ExplorerIsNotARunner",
     {.linkInfoPath = "C:\\Windows\\explorer.exe", .arguments = "helper.vbs"},
     {"E:\\helper.vbs"},
     {}},
    {"ScriptHostGivenNonCode",
     {.environmentPath = "%windir%\\system32\\wscript.exe", .arguments = "notes.dat readme"},
     {"E:\\notes.dat", "E:\\readme"},
     {}},
    {"NamedFileMissing", {.linkInfoPath = "E:\\gone.vbs", .arguments = "x"}, {"E:\\helper.vbs"}, {}},
    {"TargetOffDrive",
     {.idListPath = "F:\\x.vbs", .linkInfoPath = "C:\\x.vbs", .relativePath = "..\\x.vbs"},
     {"C:\\x.vbs", "F:\\x.vbs", "E:\\x.vbs"},
     {}},
    {"ArgumentsOffDrive",
     {.environmentPath = kCmdVariable,
      .arguments = "/c start C:\\x.vbs & start \\\\server\\share\\x.vbs & start //server/share/x.vbs & "
                   "start \\\\?\\E:\\x.vbs & start \\\\.\\E:\\x.vbs & start ..\\x.vbs & start E:\\dir\\..\\..\\x.vbs"},
     {"C:\\x.vbs", "E:\\x.vbs", "E:\\server\\share\\x.vbs", "E:\\dir\\x.vbs"},
     {}},
    {"UrlsStreamsAndDevices",
     {.environmentPath = "%windir%\\system32\\mshta.exe",
      .arguments = "vbscript:Execute(\"x.vbs\") http://x/y.hta file:///E:/y.hta E:\\notes.txt:z.vbs NUL.vbs con"},
     {"E:\\x.vbs", "E:\\y.hta", "E:\\notes.txt:z.vbs", "E:\\NUL.vbs"},
     {}},
    {"EnvironmentVariablesNotExpanded",
     {.environmentPath = kCmdVariable, .arguments = "/c start %CD%\\helper.vbs & start %~dp0helper.vbs & start %x%.vbs"},
     {"E:\\helper.vbs", "E:\\%CD%\\helper.vbs", "E:\\%x%.vbs"},
     {}},
    {"WorkingFolderWithVariableLeavesNamesToRoot",
     {.environmentPath = kCmdVariable, .workingDir = "%CD%\\tools", .arguments = "/c start helper.vbs"},
     {"E:\\helper.vbs", "E:\\%CD%\\tools\\helper.vbs"},
     {"E:\\helper.vbs"}},
    {"TargetOnlyInEnvironmentBlock", {.environmentPath = "E:\\helper.vbs"}, {"E:\\helper.vbs"}, {}},
};

class PayloadTable : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadTable, FindsWhatTheShortcutRunsFromTheDrive) {
    const PayloadCase& c = GetParam();
    FakeDriveFiles files(c.files);
    EXPECT_THAT(PayloadOf(c.link, 'E', files), ElementsAreArray(c.payload));
    for (const std::string& path : files.asked) {
        EXPECT_TRUE(IsNormalisedOnDriveE(path)) << "asked about " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Payload, PayloadTable, ::testing::ValuesIn(kPayloadCases),
                         [](const ::testing::TestParamInfo<PayloadCase>& info) { return info.param.name; });

TEST(PayloadDriveLetter, LowerCaseLetterGivesUpperCasePaths) {
    FakeDriveFiles files({"G:\\helper.vbs"});
    const ShellLink link{.linkInfoPath = "g:\\helper.vbs"};
    EXPECT_THAT(PayloadOf(link, 'g', files), ElementsAreArray({"G:\\helper.vbs"}));
}

TEST(PayloadDriveLetter, NotALetterNamesNothing) {
    FakeDriveFiles files({"1:\\helper.vbs"});
    EXPECT_TRUE(PayloadOf(ShellLink{.linkInfoPath = "1:\\helper.vbs"}, '1', files).empty());
    EXPECT_TRUE(files.asked.empty());
}

// A hostile shortcut may name thousands of files or carry a huge command line.
TEST(PayloadBounds, LooksUpAtMostSixtyFourNames) {
    std::string arguments = "/c";
    std::vector<std::string> existing;
    for (int i = 0; i < 1000; ++i) {
        arguments += " start x" + std::to_string(i) + ".vbs &";
        existing.push_back("E:\\x" + std::to_string(i) + ".vbs");
    }
    FakeDriveFiles files(existing);
    const std::vector<std::string> payload = PayloadOf({.environmentPath = kCmdVariable, .arguments = arguments}, 'E', files);
    EXPECT_EQ(files.asked.size(), 64u);
    EXPECT_EQ(payload.size(), 64u);
    EXPECT_EQ(payload.front(), "E:\\x0.vbs");
}

TEST(PayloadBounds, ReadsOnlyTheCommandLinesFirst32Kilobytes) {
    FakeDriveFiles files({"E:\\near.vbs", "E:\\far.vbs"});
    const std::string arguments = "/c start near.vbs &" + std::string(32 * 1024, ' ') + "start far.vbs";
    EXPECT_THAT(PayloadOf({.environmentPath = kCmdVariable, .arguments = arguments}, 'E', files),
                ElementsAreArray({"E:\\near.vbs"}));
}

// Fields made of the pieces that trip path and command-line handling, in many random orders: the
// rule asks only about normalised paths on the drive, within its bound, and names each file once.
TEST(PayloadBounds, RandomFieldsKeepTheRule) {
    const std::vector<std::string> pieces = {
        "E:", "e:", "C:", "\\", "/", "\\\\", "//", ".", "..", "x.vbs", "Y.VBS", "d", "lib.dat", ",", ",Main",
        " ", "\t", "\"", "'", "&", "&&", "|", "(", ")", "^", "%", "%CD%", "cmd", "wscript.exe", "rundll32",
        "regsvr32", "powershell", "-File", "/c", "/i:", "//B", "start", "con", "?", ":", "\\\\?\\", "...",
        "x.vbs.", "\xC3\xA9", std::string(1, '\0'),
    };
    std::mt19937 random(20240611);
    const auto field = [&] {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        return text;
    };
    FakeDriveFiles files({"E:\\x.vbs", "E:\\d\\x.vbs", "E:\\lib.dat", "E:\\d\\Y.VBS", "E:\\d\\lib.dat"});
    for (int round = 0; round < 20000; ++round) {
        files.asked.clear();
        const ShellLink link{.idListPath = field(),
                             .linkInfoPath = field(),
                             .environmentPath = field(),
                             .relativePath = field(),
                             .workingDir = field(),
                             .arguments = field() + field() + field()};
        const std::vector<std::string> payload = PayloadOf(link, 'E', files);
        ASSERT_LE(files.asked.size(), 64u);
        std::set<std::string> seen;
        for (const std::string& path : files.asked) {
            ASSERT_TRUE(IsNormalisedOnDriveE(path)) << "asked about " << path;
            ASSERT_TRUE(seen.insert(Lower(path)).second) << "asked twice about " << path;
        }
        for (const std::string& path : payload) {
            ASSERT_NE(std::find(files.asked.begin(), files.asked.end(), path), files.asked.end()) << path;
        }
    }
}

TEST(RunsCode, ByExtensionWithoutRegardToCase) {
    struct Row {
        const char* name;
        bool runsCode;
    };
    const Row rows[] = {
        {"setup.exe", true},     {"HELPER.VBS", true},     {"x.vbe", true},       {"a.Js", true},
        {"b.bat", true},         {"c.cmd", true},          {"d.ps1", true},       {"e.hta", true},
        {"f.dll", true},         {"g.scr", true},          {"h.wsf", true},       {"i.jar", true},
        {"dir\\x.com", true},    {"E:\\d.x\\y.pif", true}, {"x.vbs.", true},      {".vbs", true},
        {"notes.txt", false},    {"report.docx", false},   {"photo.jpg", false},  {"~$WQ.FAT32", false},
        {"shortcut.lnk", false}, {"README", false},        {"vbs", false},        {"E:\\d.exe\\y", false},
        {"x.exe.txt", false},    {"x.exee", false},        {"", false},           {"x.", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RunsCode(row.name), row.runsCode) << row.name;
    }
}

}  // namespace
}  // namespace zorvel::drivewatch
