#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cure/AutorunInf.h"
#include "cure/Payload.h"

// A shortcut is written with only the fields that matter to it; the others stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorvel::cure {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

constexpr uint32_t kH = drive::kAttributeHidden;
constexpr uint32_t kS = drive::kAttributeSystem;
constexpr uint32_t kHS = drive::kAttributeHidden | drive::kAttributeSystem;
constexpr uint32_t kRO = drive::kAttributeReadOnly;
constexpr uint32_t kDir = drive::kAttributeFolder;

// A file or folder of drive E ("E:\dir\x.vbs") with its attributes as the drive came.
struct Item {
    std::string path;
    uint32_t attributes = 0;
};

// A root shortcut of drive E and what it says.
struct Shortcut {
    std::string name;  // "setup.exe.lnk"
    ShellLink link;
};

// Drive E: every item, and the folders on the way to each (plain ones unless listed), matched
// without regard to case, with short names that stand for long ones. Every look-up is kept, so
// that a test can see what the rule asked about.
class FakeDrive : public DriveFiles {
public:
    explicit FakeDrive(const std::vector<Item>& items, std::map<std::string, std::string> shortNames = {})
        : shortNames_(std::move(shortNames)) {
        for (const Item& item : items) {
            if (!item.path.starts_with("E:\\")) continue;  // another drive's file tempts a wrong rule
            for (size_t at = item.path.find('\\', 3); at != std::string::npos; at = item.path.find('\\', at + 1)) {
                items_.try_emplace(Lower(item.path.substr(0, at)), DriveItem{kDir, item.path.substr(0, at)});
            }
            items_[Lower(item.path)] = DriveItem{item.attributes, item.path};
        }
    }
    std::optional<DriveItem> Look(const std::string& path) override {
        asked.push_back(path);
        std::string key = Lower(path);
        if (const auto alias = shortNames_.find(key); alias != shortNames_.end()) key = Lower(alias->second);
        const auto found = items_.find(key);
        if (found == items_.end()) return std::nullopt;
        return found->second;
    }
    // The root as the recovery's first search sees it: the items' root entries and the shortcuts.
    std::vector<drive::RootEntry> Root(const std::vector<Shortcut>& shortcuts) const {
        std::vector<drive::RootEntry> root;
        for (const auto& [key, item] : items_) {
            if (item.longPath.find('\\', 3) == std::string::npos) root.push_back({item.longPath.substr(3), item.attributes});
        }
        for (const Shortcut& shortcut : shortcuts) root.push_back({shortcut.name, 0});
        return root;
    }
    std::vector<std::string> asked;

private:
    std::map<std::string, DriveItem> items_;
    std::map<std::string, std::string> shortNames_;  // lower-case short path -> long path
};

// The rule's decision for drive E.
std::vector<PayloadFile> Decide(FakeDrive& drive, const std::vector<Shortcut>& shortcuts,
                                const std::vector<std::string>& autorun = {}) {
    PayloadRule rule;
    rule.Begin('E');
    for (const drive::RootEntry& entry : drive.Root(shortcuts)) rule.AddRootEntry(entry);
    for (const Shortcut& shortcut : shortcuts) rule.AddShortcut("E:\\" + shortcut.name, shortcut.link);
    for (const std::string& command : autorun) rule.AddAutorunCommand("E:\\autorun.inf", AutorunCommandAsLink(command));
    return rule.Decide(drive);
}

std::vector<std::string> Paths(const std::vector<PayloadFile>& payload) {
    std::vector<std::string> paths;
    for (const PayloadFile& file : payload) paths.push_back(file.path);
    return paths;
}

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
const char kWscript[] = "C:\\Windows\\System32\\wscript.exe";

// ---- What a shortcut names, and how its command line is read ----
//
// Each shortcut here is named after no root entry (the drive-named shortcut of the single-shortcut
// variants) and every file listed exists, hidden and system, beside a hidden folder: so the payload
// is exactly what the shortcut runs from the drive.

struct PayloadCase {
    const char* name;
    ShellLink link;
    std::vector<std::string> files;  // the existing files, hidden and system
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

    // Run whatever its name, by where it stands.
    {"EncodedScriptWithADocumentsNameBehindEngineSwitch",
     {.environmentPath = kCmdVariable,
      .arguments = "/c start wscript /e:VBScript.Encode x.doc & start explorer My\" \"Folder & exit"},
     {"E:\\x.doc"},
     {"E:\\x.doc"}},
    {"CscriptEngineInAnyCaseAndTheScriptsArgumentsStayData",
     {.linkInfoPath = "C:\\Windows\\System32\\CSCRIPT.EXE", .arguments = "//nologo //E:JScript x.txt report.doc"},
     {"E:\\x.txt", "E:\\report.doc"},
     {"E:\\x.txt"}},
    {"MshtaApplicationOfAnyName",
     {.environmentPath = kCmdVariable, .arguments = "/c start mshta page.txt notes.dat"},
     {"E:\\page.txt", "E:\\notes.dat"},
     {"E:\\page.txt"}},
    {"RegsvrScriptletOfAnyName",
     {.relativePath = "regsvr32.exe", .arguments = "/s /n /u /I:x.dat scrobj.dll"},
     {"E:\\x.dat"},
     {"E:\\x.dat"}},
    {"CmdReadsItsCommandsFromAFile",
     {.environmentPath = kCmdVariable, .arguments = "/c < x.dat & cmd /r <y.txt & start cmd /k<\"z z.bin\""},
     {"E:\\x.dat", "E:\\y.txt", "E:\\z z.bin"},
     {"E:\\x.dat", "E:\\y.txt", "E:\\z z.bin"}},

    // cmd's grammar as the worms of recent years write it.
    {"FilePipedIntoASecondCmdThroughCarets",
     {.environmentPath = kCmdVariable, .arguments = "/r st^ArT /MiN c^Md /c t^yPe szM.ciK^|c^MD"},
     {"E:\\szM.ciK"},
     {"E:\\szM.ciK"}},
    {"FileOfAnyNamePipedOrReadIntoCmd",
     {.environmentPath = kCmdVariable,
      .arguments = "/c type a.dat | cmd /q & more < b.txt|cmd & type c.log || cmd & type d.log >x | sort & cmd<e.bin"},
     {"E:\\a.dat", "E:\\b.txt", "E:\\c.log", "E:\\d.log", "E:\\e.bin"},
     {"E:\\a.dat", "E:\\b.txt", "E:\\e.bin"}},
    {"CompactSwitchGluedToTheCommand",
     {.environmentPath = kCmdVariable, .arguments = "/RCmD<szM.ciK"},
     {"E:\\szM.ciK"},
     {"E:\\szM.ciK"}},
    {"SwitchGluedToStartAndCombinedSwitches",
     {.relativePath = "cmd", .arguments = "/q/cstart /b x.vbs & %ComSpec% /d /c call y.bat"},
     {"E:\\x.vbs", "E:\\y.bat"},
     {"E:\\x.vbs", "E:\\y.bat"}},
    {"ComspecAsTheLinksProgram",
     {.environmentPath = "%COMSPEC%", .arguments = "/C .\\WindowsServices\\movemenoreg.vbs"},
     {"E:\\WindowsServices\\movemenoreg.vbs"},
     {"E:\\WindowsServices\\movemenoreg.vbs"}},
    {"StartWithTitleSwitchesAndFolder",
     {.environmentPath = kCmdVariable, .arguments = "/c start \"x\" /min /d E:\\ /b wscript //e:VBScript x.txt"},
     {"E:\\x.txt"},
     {"E:\\x.txt"}},
    {"ScriptRenamedBeforeItRuns",
     {.environmentPath = kCmdVariable,
      .arguments = "/c ren WinData\\*.vbss *.vbs &start \\WinData\\run.vbs&start explorer Photos&exit"},
     {"E:\\WinData\\run.vbss"},
     {"E:\\WinData\\run.vbss"}},
    {"FileCopiedUnderAScriptsNameThenStarted",
     {.environmentPath = kCmdVariable, .arguments = "/c copy /y data\\a.bin data\\a.js & start data\\a.js"},
     {"E:\\data\\a.bin"},
     {"E:\\data\\a.bin"}},
    {"NestedLinesEndAtTheirDepth",
     {.environmentPath = kCmdVariable,
      .arguments = "/c cmd /c cmd /c cmd /c cmd /c start a.vbs & cmd /c cmd /c cmd /c cmd /c cmd /c start b.vbs"},
     {"E:\\a.vbs", "E:\\b.vbs"},
     {"E:\\a.vbs"}},

    // Nothing to take.
    {"EmptyLink", {}, {"E:\\helper.vbs"}, {}},
    {"DocumentStartedOrTypedToTheScreen",
     {.environmentPath = kCmdVariable, .arguments = "/c start report.doc & type notes.dat & ren x.dat *.txt & start x.txt"},
     {"E:\\report.doc", "E:\\notes.dat", "E:\\x.dat"},
     {}},
    {"ScriptHostWithoutEngineGivenADocument",
     {.environmentPath = kCmdVariable, .arguments = "/c start wscript x.doc & wscript y.doc /e:VBScript.Encode"},
     {"E:\\x.doc", "E:\\y.doc"},
     {}},
    {"AnotherProgramReadsAFileOrOneIsWritten",
     {.environmentPath = kCmdVariable, .arguments = "/c sort < x.dat & start wscript < y.dat & echo >z.bat & dir>>w.cmd 2>&1"},
     {"E:\\x.dat", "E:\\y.dat", "E:\\z.bat", "E:\\w.cmd"},
     {}},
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
    std::vector<Item> items = {{"E:\\Photos", kDir | kHS}};
    for (const std::string& file : c.files) items.push_back({file, kHS});
    FakeDrive drive(items);
    EXPECT_THAT(Paths(Decide(drive, {{"KINGSTON.lnk", c.link}})), ElementsAreArray(c.payload));
    for (const std::string& path : drive.asked) {
        EXPECT_TRUE(IsNormalisedOnDriveE(path)) << "asked about " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Payload, PayloadTable, ::testing::ValuesIn(kPayloadCases),
                         [](const ::testing::TestParamInfo<PayloadCase>& info) { return info.param.name; });

// ---- Whose file it is: the virus's or the user's ----

// The per-entry variant's mask: the command interpreter starts the script, then the entry.
ShellLink Mask(const std::string& script, const std::string& entry) {
    return {.linkInfoPath = kCmd, .arguments = "/c start " + script + "&start " + entry + "&exit"};
}

struct EvidenceCase {
    const char* name;
    std::vector<Item> drive;
    std::vector<Shortcut> shortcuts;
    std::vector<std::string> payload;
    std::vector<std::string> autorun{};  // the commands of the root's hidden autorun.inf
};

std::ostream& operator<<(std::ostream& out, const EvidenceCase& c) {
    return out << c.name;
}

const EvidenceCase kEvidenceCases[] = {
    // What the virus leaves: it must go.
    {"MaskStartsScriptBeforeTheUsersInstaller",
     {{"E:\\setup.exe", kHS}, {"E:\\x.vbs", kHS}},
     {{"setup.exe.lnk", Mask("x.vbs", "setup.exe")}},
     {"E:\\x.vbs"}},
    {"MaskWithoutExtensionHandsTheDocumentToTheScript",
     {{"E:\\photo.jpg", kHS}, {"E:\\WindowsServices", kDir | kHS}, {"E:\\WindowsServices\\x.vbs", kHS}},
     {{"photo.lnk", {.linkInfoPath = kWscript, .arguments = "WindowsServices\\x.vbs \"photo.jpg\""}}},
     {"E:\\WindowsServices\\x.vbs"}},
    {"MaskOfAHiddenFolderRunsAProgramElsewhereInstead",
     {{"E:\\Photos", kDir | kH}, {"E:\\RECYCLER", kDir | kHS}, {"E:\\RECYCLER\\S-1-5-21\\x.exe", 0}},
     {{"Photos.lnk", {.linkInfoPath = "E:\\RECYCLER\\S-1-5-21\\x.exe"}}},
     {"E:\\RECYCLER\\S-1-5-21\\x.exe"}},
    {"MaskScriptVisibleItself",  // what a mask runs besides its entry is the virus's, whatever it looks like
     {{"E:\\tool.bat", kHS}, {"E:\\x.js", 0}},
     {{"tool.bat.lnk", Mask("x.js", "tool.bat")}},
     {"E:\\x.js"}},
    {"DriveNamedShortcutHandsHiddenLibraryToRundll",
     {{"E:\\\xC2\xA0", kDir | kHS}, {"E:\\\xC2\xA0\\report.docx", 0}, {"E:\\~$WQ.FAT32", kHS}},
     {{"KINGSTON (8GB).lnk",
       {.environmentPath = "%windir%\\system32\\rundll32.exe", .arguments = "~$WQ.FAT32,Main \xC2\xA0"}}},
     {"E:\\~$WQ.FAT32"}},
    {"DriveNamedShortcutRunsVisibleScriptFromHiddenFolder",
     {{"E:\\Documents", kDir | kH}, {"E:\\WindowsServices", kDir | kS}, {"E:\\WindowsServices\\helper.vbs", 0}},
     {{"USB.lnk", {.environmentPath = kCmdVariable, .arguments = "/c start WindowsServices\\helper.vbs"}}},
     {"E:\\WindowsServices\\helper.vbs"}},
    {"DriveNamedShortcutFamilies",
     {{"E:\\Docs", kDir | kH},
      {"E:\\sys", kDir | kHS},
      {"E:\\sys\\setup.sct", 0},
      {"E:\\sys\\lib.bin", 0},
      {"E:\\x.ps1", kH},
      {"E:\\app.hta", kS}},
     {{"a.lnk", {.relativePath = "regsvr32", .arguments = "/s /n /i:sys\\setup.sct sys\\lib.bin"}},
      {"b.lnk", {.relativePath = "powershell.exe", .arguments = "-ExecutionPolicy Bypass -File x.ps1"}},
      {"c.lnk", {.environmentPath = "%windir%\\system32\\mshta.exe", .arguments = "E:\\app.hta"}}},
     {"E:\\sys\\setup.sct", "E:\\sys\\lib.bin", "E:\\x.ps1", "E:\\app.hta"}},
    {"OneScriptNamedBySeveralShortcutsGoesOnce",
     {{"E:\\a.docx", kHS}, {"E:\\Photos", kDir | kHS}, {"E:\\x.vbs", kHS}},
     {{"a.docx.lnk", Mask("x.vbs", "a.docx")},
      {"Photos.lnk", Mask("E:\\X.VBS", "explorer Photos")},
      {"USB.lnk", {.linkInfoPath = "E:\\x.vbs"}}},
     {"E:\\x.vbs"}},
    {"MasksRunAnEncodedScriptWithADocumentsName",
     {{"E:\\My Folder", kDir | kH}, {"E:\\x.doc", kH}},
     {{"My Folder.lnk",
       {.linkInfoPath = kCmd,
        .arguments = "/c start wscript /e:VBScript.Encode x.doc & start explorer My\" \"Folder & exit"}}},
     {"E:\\x.doc"}},
    {"HtaOfAnyNameFromAHiddenFolderBehindMshta",
     {{"E:\\Docs", kDir | kH}, {"E:\\sys", kDir | kHS}, {"E:\\sys\\page.txt", 0}},
     {{"USB.lnk", {.environmentPath = "%windir%\\system32\\mshta.exe", .arguments = "sys\\page.txt"}}},
     {"E:\\sys\\page.txt"}},
    {"CommandsReadThroughRedirectionFromAHiddenFolder",
     {{"E:\\Docs", kDir | kH}, {"E:\\sys", kDir | kHS}, {"E:\\sys\\x.dat", 0}},
     {{"USB.lnk", {.linkInfoPath = kCmd, .arguments = "/c <sys\\x.dat"}}},
     {"E:\\sys\\x.dat"}},
    {"LibraryInAHiddenRecyclerThatAHiddenAutorunHandsToRundll",
     {{"E:\\autorun.inf", kHS | kRO}, {"E:\\RECYCLER", kDir | kHS}, {"E:\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx", 0}},
     {},
     {"E:\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx"},
     {"rundll32.exe .\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx,ahaezedrn", "RECYCLER\\S-1-5-3\\jwgkvsq.vmx"}},
    {"HiddenProgramAHiddenAutorunOpens",
     {{"E:\\autorun.inf", kHS}, {"E:\\Photos", kDir}, {"E:\\RECYCLER", kDir | kHS}, {"E:\\RECYCLER\\x.exe", kHS}},
     {},
     {"E:\\RECYCLER\\x.exe"},
     {"RECYCLER\\x.exe"}},
    {"HiddenFileInsideTheMaskedFolder",
     {{"E:\\Browser", kDir | kH}, {"E:\\Browser\\run.vbs", kHS}},
     {{"Browser.lnk", {.linkInfoPath = kCmd, .arguments = "/c start Browser\\run.vbs&explorer Browser"}}},
     {"E:\\Browser\\run.vbs"}},

    // What people keep on their sticks: it stays.
    {"MaskedEntriesWhateverTheirType",
     {{"E:\\setup.exe", kHS},
      {"E:\\tool.bat", kHS},
      {"E:\\install.msi", kHS},
      {"E:\\my app.exe", kHS},
      {"E:\\it's mine.cmd", kHS},
      {"E:\\x.vbs", kHS}},
     {{"setup.exe.lnk", Mask("x.vbs", "setup.exe")},
      {"tool.lnk", Mask("x.vbs", "tool.bat")},
      {"install.msi.lnk", Mask("x.vbs", "\"install.msi\"")},
      {"my app.exe.lnk", Mask("x.vbs", "my\" \"app.exe")},
      {"it's mine.cmd.lnk", Mask("x.vbs", "\"E:\\it's mine.cmd\"")}},
     {"E:\\x.vbs"}},
    {"MaskedEntryNamedByItsShortName",
     {{"E:\\setup file.exe", kHS}, {"E:\\x.vbs", kHS}},
     {{"setup file.exe.lnk", Mask("x.vbs", "SETUP~1.EXE")}},
     {"E:\\x.vbs"}},
    {"AnotherMasksEntryIsTheUsersToo",
     {{"E:\\a.txt", kHS}, {"E:\\b.exe", kHS}, {"E:\\x.vbs", kHS}},
     {{"a.txt.lnk", Mask("x.vbs", "b.exe")}, {"b.exe.lnk", Mask("x.vbs", "b.exe")}},
     {"E:\\x.vbs"}},
    {"UsersShortcutToPortableProgramInFolderTheVirusHid",
     {{"E:\\Tools", kDir | kHS}, {"E:\\Tools\\editor.exe", 0}, {"E:\\Tools\\run.bat", kRO}},
     {{"Editor.lnk", {.linkInfoPath = "E:\\Tools\\editor.exe", .workingDir = "E:\\Tools"}},
      {"Run.lnk", {.relativePath = ".\\Tools\\run.bat"}}},
     {}},
    {"ProgramInTheFolderTheShortcutIsNamedAfter",
     {{"E:\\Browser", kDir | kH}, {"E:\\Browser\\browser.exe", 0}, {"E:\\Browser\\start.cmd", 0}},
     {{"Browser.lnk", {.linkInfoPath = "E:\\Browser\\browser.exe"}},
      {"Browser.exe.lnk", {.linkInfoPath = kCmd, .arguments = "/c Browser\\start.cmd"}}},
     {}},
    {"MaskOpeningItsEntryDirectly",
     {{"E:\\setup.exe", kHS}, {"E:\\Game", kDir | kHS}, {"E:\\Game\\game.exe", kHS}},
     {{"setup.lnk", {.linkInfoPath = "E:\\setup.exe"}}, {"Game.lnk", {.linkInfoPath = "E:\\Game"}}},
     {}},
    {"VisibleBatchFileThroughCmdOnInfectedStick",
     {{"E:\\Photos", kDir | kHS}, {"E:\\backup.bat", 0}, {"E:\\Scripts", kDir}, {"E:\\Scripts\\sync.vbs", 0}},
     {{"Backup.lnk", {.linkInfoPath = kCmd, .arguments = "/c backup.bat"}},
      {"Sync.lnk", {.linkInfoPath = kWscript, .arguments = "Scripts\\sync.vbs"}}},
     {}},
    {"ShortcutNamedAfterVisibleEntryIsNoMask",
     {{"E:\\Photos", kDir | kHS}, {"E:\\notes.txt", 0}, {"E:\\Tools", kDir}, {"E:\\Tools\\viewer.exe", 0}},
     {{"notes.lnk", {.linkInfoPath = kCmd, .arguments = "/c start Tools\\viewer.exe notes.txt"}}},
     {}},
    {"CleanStickWithTheUsersShortcutsAndTheSystemsFolders",
     {{"E:\\System Volume Information", kDir | kHS},
      {"E:\\$RECYCLE.BIN", kDir | kHS},
      {"E:\\Tools", kDir},
      {"E:\\Tools\\editor.exe", 0},
      {"E:\\backup.bat", 0},
      {"E:\\Tools\\helper.vbs", kH}},
     {{"Editor.lnk", {.linkInfoPath = "E:\\Tools\\editor.exe"}},
      {"Backup.lnk", {.linkInfoPath = kCmd, .arguments = "/c start backup.bat & wscript Tools\\helper.vbs"}},
      {"Tools.lnk", Mask("Tools\\helper.vbs", "Tools\\editor.exe")}},
     {}},
    {"MasksOwnDocumentOpenedAfterTheScript",
     {{"E:\\report.doc", kHS}, {"E:\\x.doc", kHS}},
     {{"report.doc.lnk",
       {.linkInfoPath = kCmd,
        .arguments = "/c start wscript /e:VBScript.Encode x.doc report.doc & start mshta report.doc & exit"}}},
     {"E:\\x.doc"}},
    {"DocumentGivenToAScriptHostWithoutEngine",
     {{"E:\\Photos", kDir | kHS}, {"E:\\x.doc", kHS}},
     {{"USB.lnk", {.linkInfoPath = kWscript, .arguments = "x.doc"}}},
     {}},
    {"UsersBatchSortingAHiddenFile",
     {{"E:\\Photos", kDir | kHS}, {"E:\\sort.bat", 0}, {"E:\\names.dat", kH}},
     {{"Sort.lnk", {.linkInfoPath = kCmd, .arguments = "/c sort < names.dat > sorted.dat"}}},
     {}},
    {"UsersOwnShortcutsHandVisibleFilesToRunnersByPosition",
     {{"E:\\Photos", kDir | kHS}, {"E:\\Tools", kDir}, {"E:\\Tools\\menu.txt", 0}, {"E:\\Tools\\build.dat", kRO},
      {"E:\\Tools\\a.doc", 0}, {"E:\\Tools\\tpl.dat", 0}},
     {{"Menu.lnk", {.linkInfoPath = "C:\\Windows\\System32\\mshta.exe", .arguments = "Tools\\menu.txt"}},
      {"Build.lnk", {.linkInfoPath = kCmd, .arguments = "/c < Tools\\build.dat"}},
      {"Script.lnk", {.linkInfoPath = kWscript, .arguments = "//E:JScript Tools\\a.doc"}},
      {"Register.lnk", {.relativePath = "regsvr32", .arguments = "/s /i:Tools\\tpl.dat scrobj.dll"}}},
     {}},
    {"HiddenAutorunThatNamesAMissingFile",
     {{"E:\\autorun.inf", kHS}, {"E:\\RECYCLER", kDir | kHS}},
     {},
     {},
     {"rundll32.exe RECYCLER\\gone.dll,Start", "RECYCLER\\gone.exe"}},
    {"UsersAutorunHiddenAndMaskedByTheVirus",
     {{"E:\\autorun.inf", kHS}, {"E:\\setup.exe", kHS}, {"E:\\bin", kDir | kHS}, {"E:\\bin\\start.exe", kHS},
      {"E:\\x.vbs", kHS}},
     {{"autorun.inf.lnk", Mask("x.vbs", "autorun.inf")}, {"setup.exe.lnk", Mask("x.vbs", "setup.exe")}},
     {"E:\\x.vbs"},
     {"bin\\start.exe", "setup.exe"}},
    {"AutorunOpeningTheUsersMaskedInstaller",
     {{"E:\\autorun.inf", kHS}, {"E:\\setup.exe", kHS}, {"E:\\x.vbs", kHS}},
     {{"setup.exe.lnk", Mask("x.vbs", "setup.exe")}},
     {"E:\\x.vbs"},
     {"setup.exe"}},
    {"DocumentsFoldersAndFilesNoShortcutNames",
     {{"E:\\Docs", kDir | kHS}, {"E:\\report.docx", kHS}, {"E:\\other.vbs", kHS}, {"E:\\Docs\\x.exe", kHS}},
     {{"report.docx.lnk", Mask("report.docx", "Docs")}, {"Docs.lnk", Mask("Docs", "report.docx")}},
     {}},
};

class EvidenceTable : public ::testing::TestWithParam<EvidenceCase> {};

TEST_P(EvidenceTable, TakesTheVirusFilesAndLeavesTheUsers) {
    const EvidenceCase& c = GetParam();
    FakeDrive drive(c.drive, {{"e:\\setup~1.exe", "E:\\setup file.exe"}});
    EXPECT_THAT(Paths(Decide(drive, c.shortcuts, c.autorun)), ElementsAreArray(c.payload));
}

INSTANTIATE_TEST_SUITE_P(Payload, EvidenceTable, ::testing::ValuesIn(kEvidenceCases),
                         [](const ::testing::TestParamInfo<EvidenceCase>& info) { return info.param.name; });

// A short name that leads nowhere ("MYPHOT~1\gone.vbs") says nothing of the long name it stands
// for: the masked folder's program reached through the same short name later is still the user's.
TEST(PayloadEvidence, AFailedLookUpThroughAShortNameNeverStandsForTheLongName) {
    FakeDrive drive({{"E:\\My Photos", kDir | kH}, {"E:\\My Photos\\setup.exe", 0}, {"E:\\x.vbs", kHS}},
                    {{"e:\\myphot~1", "E:\\My Photos"}, {"e:\\myphot~1\\setup.exe", "E:\\My Photos\\setup.exe"}});
    const ShellLink mask = {.linkInfoPath = kCmd,
                            .arguments = "/c start MYPHOT~1\\gone.vbs&start MYPHOT~1\\setup.exe&start x.vbs&exit"};
    EXPECT_THAT(Paths(Decide(drive, {{"My Photos.lnk", mask}})), ElementsAre("E:\\x.vbs"));
    // Each path is still asked about once.
    EXPECT_THAT(drive.asked, ElementsAre("E:\\MYPHOT~1\\gone.vbs", "E:\\MYPHOT~1\\setup.exe"));
}

TEST(PayloadEvidence, EachFileIsNamedByTheFirstShortcutThatRunsIt) {
    FakeDrive drive({{"E:\\a.docx", kHS}, {"E:\\b.docx", kHS}, {"E:\\x.vbs", kHS}});
    const auto payload = Decide(drive, {{"a.docx.lnk", Mask("x.vbs", "a.docx")}, {"b.docx.lnk", Mask("x.vbs", "b.docx")}});
    ASSERT_EQ(payload.size(), 1u);
    EXPECT_EQ(payload[0].namedBy, "E:\\a.docx.lnk");
}

TEST(PayloadEvidence, AFileAnAutorunNamesIsMarkedSoWhicheverShortcutNamedItFirst) {
    FakeDrive drive({{"E:\\autorun.inf", kHS}, {"E:\\a.docx", kHS}, {"E:\\x.vbs", kHS}, {"E:\\y.vbs", kHS}});
    const auto payload =
        Decide(drive, {{"a.docx.lnk", Mask("x.vbs", "a.docx")}, {"USB.lnk", {.linkInfoPath = "E:\\y.vbs"}}},
               {"wscript.exe X.VBS"});
    ASSERT_EQ(payload.size(), 2u);
    EXPECT_EQ(payload[0].namedBy, "E:\\a.docx.lnk");
    EXPECT_TRUE(payload[0].namedByAutorun);
    EXPECT_FALSE(payload[1].namedByAutorun);
}

// The root's entries come from the snapshot: a drive of a thousand masks asks about nothing in
// the root, and about a deeper file once.
TEST(PayloadEvidence, LooksUpEachFileBelowTheRootOnceAndNothingInTheRoot) {
    std::vector<Item> items = {{"E:\\sys", kDir | kHS}, {"E:\\sys\\x.vbs", kHS}};
    std::vector<Shortcut> shortcuts;
    for (int i = 0; i < 1000; ++i) {
        const std::string entry = "file " + std::to_string(i) + ".exe";
        items.push_back({"E:\\" + entry, kHS});
        shortcuts.push_back({entry + ".lnk", Mask("sys\\x.vbs", "\"" + entry + "\"")});
    }
    FakeDrive drive(items);
    EXPECT_THAT(Paths(Decide(drive, shortcuts)), ElementsAre("E:\\sys\\x.vbs"));
    EXPECT_THAT(drive.asked, ElementsAre("E:\\sys\\x.vbs"));
}

// A chain of `depth` folders below the root, each named "d", and x.vbs in the deepest; only the
// folder at `hiddenAt` (1: the root's "d") is hidden. Asked only about the chain's own paths, each
// of which it checks by its names, not by keeping them: a fake of 16,000 prefixes would itself
// weigh a gigabyte.
class ChainDrive : public DriveFiles {
public:
    ChainDrive(size_t depth, size_t hiddenAt) : depth_(depth), hiddenAt_(hiddenAt) {}

    std::optional<DriveItem> Look(const std::string& path) override {
        asked.push_back(path);
        EXPECT_TRUE(path.starts_with("E:\\")) << path;
        size_t folders = 0;
        size_t at = 3;
        for (; path.compare(at, 2, "d\\") == 0; at += 2) ++folders;
        const std::string last = path.substr(at);
        if (last == "d" && folders + 1 <= depth_) {
            return DriveItem{kDir | (folders + 1 == hiddenAt_ ? kHS : 0u), path};
        }
        if (last == "x.vbs" && folders == depth_) return DriveItem{0, path};
        return std::nullopt;
    }
    std::vector<drive::RootEntry> Root() const { return {{"d", kDir | (hiddenAt_ == 1 ? kHS : 0u)}, {"USB.lnk", 0}}; }
    std::vector<std::string> asked;

private:
    size_t depth_;
    size_t hiddenAt_;
};

std::string Chain(size_t depth) {
    std::string path;
    for (size_t i = 0; i < depth; ++i) path += "d\\";
    return path + "x.vbs";
}

std::vector<PayloadFile> DecideChain(ChainDrive& drive, const std::vector<std::string>& commands) {
    PayloadRule rule;
    rule.Begin('E');
    for (const drive::RootEntry& entry : drive.Root()) rule.AddRootEntry(entry);
    rule.AddRootEntry({"helper.exe", kHS});  // the virus's trace in the root
    for (const std::string& command : commands) {
        rule.AddShortcut("E:\\USB.lnk", {.environmentPath = kCmdVariable, .arguments = "/c " + command});
    }
    return rule.Decide(drive);
}

// A crafted stick: a visible chain of folders far deeper than any user's, and shortcuts that hand
// the file at its bottom to cmd. The path is not followed, and is named once.
TEST(PayloadDepth, AFileBelowSixtyFourFoldersIsNamedOnceAndNeverLookedUp) {
    for (const size_t depth : {size_t{65}, size_t{16000}}) {
        SCOPED_TRACE(depth);
        ChainDrive drive(depth, depth);
        const std::vector<PayloadFile> payload =
            DecideChain(drive, {"start " + Chain(depth), "start wscript " + Chain(depth)});
        ASSERT_EQ(payload.size(), 1u);
        EXPECT_EQ(payload[0].path, "E:\\d\\d\\d\\…\\x.vbs");
        EXPECT_EQ(payload[0].namedBy, "E:\\USB.lnk");
        EXPECT_TRUE(payload[0].tooDeep);
        EXPECT_THAT(drive.asked, IsEmpty());
    }
}

// Sixty-four folders deep is followed: each path is asked about once, whichever of the chain's
// files the shortcuts name, and the folders on the way only up to the hidden one.
TEST(PayloadDepth, SixtyFourFoldersDeepIsFollowedAndEachFolderAskedOnce) {
    ChainDrive drive(64, 40);
    std::vector<std::string> commands;
    for (int i = 0; i < 8; ++i) commands.push_back("start " + Chain(64) + " & start " + Chain(30));
    const std::vector<PayloadFile> payload = DecideChain(drive, commands);
    ASSERT_EQ(payload.size(), 1u);
    EXPECT_EQ(payload[0].path, "E:\\" + Chain(64));
    EXPECT_FALSE(payload[0].tooDeep);
    // The file by its whole path, the folders from the second to the hidden 40th (the root's "d"
    // is known from the snapshot), and the missing x.vbs of the 30th.
    EXPECT_EQ(drive.asked.size(), 41u);
    EXPECT_EQ(std::set<std::string>(drive.asked.begin(), drive.asked.end()).size(), drive.asked.size());
}

TEST(PayloadDriveLetter, LowerCaseLetterGivesUpperCasePaths) {
    FakeDrive drive({});
    PayloadRule rule;
    rule.Begin('g');
    rule.AddRootEntry({"helper.vbs", kHS});
    rule.AddShortcut("G:\\a.lnk", {.linkInfoPath = "g:\\helper.vbs"});
    EXPECT_THAT(Paths(rule.Decide(drive)), ElementsAre("G:\\helper.vbs"));
}

TEST(PayloadDriveLetter, NotALetterNamesNothing) {
    FakeDrive drive({});
    PayloadRule rule;
    rule.Begin('1');
    rule.AddRootEntry({"helper.vbs", kHS});
    rule.AddShortcut("1:\\a.lnk", {.linkInfoPath = "1:\\helper.vbs"});
    EXPECT_THAT(rule.Decide(drive), IsEmpty());
    EXPECT_THAT(drive.asked, IsEmpty());
}

// A hostile shortcut may name thousands of files or carry a huge command line.
TEST(PayloadBounds, TakesAtMostSixtyFourNamesFromOneShortcut) {
    std::string arguments = "/c";
    std::vector<Item> existing = {{"E:\\d", kDir | kHS}};
    for (int i = 0; i < 1000; ++i) {
        arguments += " start d\\x" + std::to_string(i) + ".vbs &";
        existing.push_back({"E:\\d\\x" + std::to_string(i) + ".vbs", kHS});
    }
    FakeDrive drive(existing);
    const auto payload = Paths(Decide(drive, {{"USB.lnk", {.environmentPath = kCmdVariable, .arguments = arguments}}}));
    EXPECT_EQ(payload.size(), 64u);
    EXPECT_EQ(payload.front(), "E:\\d\\x0.vbs");
    EXPECT_LE(drive.asked.size(), 64u);
}

TEST(PayloadBounds, ReadsOnlyTheCommandLinesFirst32Kilobytes) {
    FakeDrive drive({{"E:\\near.vbs", kHS}, {"E:\\far.vbs", kHS}});
    const std::string arguments = "/c start near.vbs &" + std::string(32 * 1024, ' ') + "start far.vbs";
    EXPECT_THAT(Paths(Decide(drive, {{"USB.lnk", {.environmentPath = kCmdVariable, .arguments = arguments}}})),
                ElementsAre("E:\\near.vbs"));
}

// Fields made of the pieces that trip path and command-line handling, in many random orders: the
// rule asks only about normalised paths on the drive, each once, and names only existing files.
TEST(PayloadBounds, RandomFieldsKeepTheRule) {
    const std::vector<std::string> pieces = {
        "E:", "e:", "C:", "\\", "/", "\\\\", "//", ".", "..", "x.vbs", "Y.VBS", "d", "lib.dat", ",", ",Main",
        " ", "\t", "\"", "'", "&", "&&", "|", "(", ")", "^", "%", "%CD%", "cmd", "wscript.exe", "rundll32",
        "regsvr32", "powershell", "-File", "/c", "/i:", "//B", "start", "con", "?", ":", "\\\\?\\", "...",
        "x.vbs.", "\xC3\xA9", "X~1.VBS", std::string(1, '\0'),
    };
    const std::set<std::string> existing = {"e:\\x.vbs", "e:\\d\\x.vbs", "e:\\lib.dat", "e:\\d\\y.vbs", "e:\\d\\lib.dat"};
    std::mt19937 random(20240611);
    const auto field = [&] {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
        }
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        FakeDrive drive({{"E:\\x.vbs", kHS}, {"E:\\d", kDir | kH}, {"E:\\d\\x.vbs", 0}, {"E:\\lib.dat", kS},
                         {"E:\\d\\Y.VBS", kS}, {"E:\\d\\lib.dat", 0}});
        const ShellLink link{.idListPath = field(),
                             .linkInfoPath = field(),
                             .environmentPath = field(),
                             .relativePath = field(),
                             .workingDir = field(),
                             .arguments = field() + field() + field()};
        const std::vector<std::string> payload = Paths(Decide(drive, {{field() + ".lnk", link}}));
        ASSERT_LE(drive.asked.size(), 64u);
        std::set<std::string> seen;
        for (const std::string& path : drive.asked) {
            ASSERT_TRUE(IsNormalisedOnDriveE(path)) << "asked about " << path;
            ASSERT_TRUE(seen.insert(Lower(path)).second) << "asked twice about " << path;
        }
        for (const std::string& path : payload) {
            ASSERT_TRUE(existing.contains(Lower(path))) << path;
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

TEST(SystemsOwnFolders, OnlyTheseFoldersByName) {
    EXPECT_TRUE(IsSystemsOwnFolder({"System Volume Information", kDir | kHS}));
    EXPECT_TRUE(IsSystemsOwnFolder({"$Recycle.Bin", kDir | kHS}));
    EXPECT_TRUE(IsSystemsOwnFolder({"SYSTEM VOLUME INFORMATION", kDir}));
    EXPECT_FALSE(IsSystemsOwnFolder({"System Volume Information", kHS})) << "a file of that name is no folder of the system's";
    EXPECT_FALSE(IsSystemsOwnFolder({"RECYCLER", kDir | kHS})) << "the virus's favourite disguise";
    EXPECT_FALSE(IsSystemsOwnFolder({"System Volume Information ", kDir | kHS}));
}

}  // namespace
}  // namespace zorvel::cure
