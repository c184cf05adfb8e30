// The real zorvel.exe curing a drive infected as the shortcut virus leaves one: real shell links
// made by the system's shell link object, the virus's script in a hidden folder and its library
// in the root, real DOS attributes; the quarantine beside window.ini read back byte for byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/ShellLinkFile_win.h"

namespace zorvel::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

constexpr uint32_t kHidden = FILE_ATTRIBUTE_HIDDEN;
constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const std::string kFoundAndRestored = " файлов найденно и востановленно!!!";
const std::string kScript = "' the virus's script\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
const std::string kLibrary = std::string("MZ\x90\0\x03\0library", 16);

// An infected stick: the user's folder and file hidden, a shortcut for each that starts the
// virus first, the virus's script in a hidden folder of its own beside a file it keeps (which
// leaves with that folder), its library in the root, and a shortcut of the user's own that opens
// a document.
struct InfectedStick {
    std::map<std::string, std::string> links;  // path -> bytes as saved

    void Make(char letter) {
        const std::string root = std::string(1, letter) + ":\\";
        EmptyDrive(letter);
        MakeFolder(root + "Документы", kHiddenSystem);
        MakeFile(root + "Документы\\План.txt", 0, "plan");
        MakeFile(root + "Курсовая работа.docx", kHidden, "coursework");
        MakeFolder(root + "WindowsServices", kHiddenSystem);
        MakeFile(root + "WindowsServices\\helper.vbs", kHidden, kScript);
        MakeFile(root + "WindowsServices\\settings.dat", kHidden, "not run by any shortcut");
        MakeFile(root + "~$WQ.FAT32", kHiddenSystem, kLibrary);
        links[root + "Документы.lnk"] = MakeShellLink(
            {"C:\\windows\\system32\\cmd.exe",
             "/c start wscript /e:VBScript WindowsServices\\helper.vbs & start explorer Документы & exit"},
            root + "Документы.lnk");
        links[root + "Курсовая работа.docx.lnk"] = MakeShellLink(
            {"C:\\windows\\system32\\rundll32.exe", "~$WQ.FAT32,Start \"Курсовая работа.docx\""},
            root + "Курсовая работа.docx.lnk");
        // The same script again: it goes to the quarantine once.
        links[root + "Фото.lnk"] = MakeShellLink(
            {"C:\\windows\\system32\\cmd.exe", "/c start " + root + "WindowsServices\\HELPER.VBS"}, root + "Фото.lnk");
        links[root + "Мой ярлык.lnk"] = MakeShellLink({root + "Курсовая работа.docx"}, root + "Мой ярлык.lnk");
    }
};

std::string Folder(const std::wstring& path) { return Narrow(path); }

TEST(Quarantine, TheVirusLeavesTheDriveEveryShortcutIsKeptAndTheUsersFilesComeBack) {
    InfectedStick stick;
    stick.Make('E');
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"Quarantine"));
    ASSERT_TRUE(program.AutomaticMode());

    EXPECT_EQ(program.RecoverWithReport('E'), "2" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 3");

    // What the user sees: the payload neither listed nor counted, a log line for each.
    EXPECT_THAT(program.FilesList(), UnorderedElementsAre("E:\\Документы", "E:\\Курсовая работа.docx",
                                                          ::testing::StartsWith("  *   *   *  \r2")));
    const auto log = program.DeviceLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_THAT(log[2], ::testing::EndsWith(":Помещён в карантин: E:\\WindowsServices\\helper.vbs"));
    EXPECT_THAT(log[3], ::testing::EndsWith(":Помещён в карантин: E:\\~$WQ.FAT32"));
    EXPECT_THAT(log[4], ::testing::EndsWith(":Помещён в карантин: E:\\WindowsServices\\settings.dat"));

    // The drive: shortcuts and payload gone with the virus's folder, everything else there and visible.
    EXPECT_THAT(ListNames("E:\\"), ElementsAre("Документы", "Курсовая работа.docx"));
    EXPECT_EQ(Attributes("E:\\Курсовая работа.docx") & kHiddenSystem, 0u);

    // The quarantine: one folder for the run, nothing in it that a double-click runs.
    const std::string quarantine = Folder(program.Folder()) + "\\quarantine";
    const auto runs = QuarantineRuns(quarantine);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_THAT(runs[0], ::testing::EndsWith(" E"));
    const std::string run = quarantine + "\\" + runs[0];
    EXPECT_THAT(ListNames(run),
                ElementsAre("hashes.txt", "payload-1.bin", "payload-2.bin", "payload-3.bin", "record.txt", "shortcuts.bin"));
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\payload-1.bin")), kScript);
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\payload-2.bin")), kLibrary);

    // Each shortcut's bytes stand in shortcuts.bin where the record says.
    const std::string bundle = ReadFileBytes(Widen(run + "\\shortcuts.bin"));
    const std::string record = ReadFileBytes(Widen(run + "\\record.txt"));
    size_t total = 0;
    for (const auto& [path, bytes] : stick.links) {
        const size_t at = record.find("ярлык\t" + path + "\tshortcuts.bin\tсмещение ");
        ASSERT_NE(at, std::string::npos) << path << "\n" << record;
        const size_t offsetAt = record.find("смещение ", at) + std::string("смещение ").size();
        const size_t lengthAt = record.find("длина ", at) + std::string("длина ").size();
        const size_t offset = std::stoull(record.substr(offsetAt, record.find('\t', offsetAt) - offsetAt));
        const size_t length = std::stoull(record.substr(lengthAt, record.find('\r', lengthAt) - lengthAt));
        EXPECT_EQ(bundle.substr(offset, length), bytes) << path;
        total += length;
    }
    EXPECT_EQ(bundle.size(), total);
    EXPECT_THAT(record, HasSubstr("файл\tE:\\WindowsServices\\helper.vbs\tpayload-1.bin\tярлык E:\\Документы.lnk"));
    EXPECT_THAT(record, HasSubstr("файл\tE:\\~$WQ.FAT32\tpayload-2.bin\tярлык E:\\Курсовая работа.docx.lnk"));
    EXPECT_THAT(record, HasSubstr("файл\tE:\\WindowsServices\\settings.dat\tpayload-3.bin\tярлык нет, лежал в папке "
                                  "вируса вместе с E:\\WindowsServices\\helper.vbs"));
}

TEST(Quarantine, WithoutAPlaceToKeepThemShortcutsAndPayloadStayAndAreListed) {
    InfectedStick stick;
    stick.Make('F');
    const std::wstring folder = MakeScratchFolder(L"QuarantineBlocked");
    // A file where the quarantine folder would go: nothing can be kept.
    WriteFileBytes(folder + L"\\quarantine", "in the way");
    ProgramDriver program(WinePathOfUnixPath(programPath), folder);

    EXPECT_EQ(program.RecoverWithReport('F'), "8" + kFoundAndRestored) << "every entry stays, shortcuts and library included";

    EXPECT_THAT(ListNames("F:\\"), Contains("Документы.lnk"));
    EXPECT_THAT(ListNames("F:\\"), Contains("~$WQ.FAT32"));
    EXPECT_THAT(ListNames("F:\\WindowsServices"), Contains("helper.vbs"));
    EXPECT_EQ(Attributes("F:\\Документы.lnk") & kHiddenSystem, 0u) << "listed and reset as any entry";
    const auto log = program.DeviceLog();
    EXPECT_THAT(log, Contains(::testing::EndsWith(
                         ":Не удалось сохранить ярлык в карантине, ярлык оставлен на диске: F:\\Документы.lnk")));
    EXPECT_THAT(log, Not(Contains(HasSubstr("Помещён в карантин"))));
    EXPECT_EQ(ReadFileBytes(folder + L"\\quarantine"), "in the way");
}

// The most common variant on a school's stick: every root entry hidden, a shortcut named after
// each that starts the script first and the entry after it; the user's own older shortcut to a
// portable program in a folder the virus hid; the system's own folder. Only the script leaves.
TEST(Quarantine, APerEntryMaskedStickGivesBackEveryInstallerAndProgram) {
    const std::string root = "G:\\";
    EmptyDrive('G');
    const std::vector<std::string> entries = {"setup.exe", "install.msi", "tool.bat", "my app.exe"};
    for (const std::string& entry : entries) MakeFile(root + entry, kHiddenSystem, "user's " + entry);
    MakeFolder(root + "Photos", kHiddenSystem);
    MakeFile(root + "Photos\\photo.jpg", 0, "photo");
    MakeFolder(root + "PortableEditor", kHiddenSystem);
    MakeFile(root + "PortableEditor\\editor.exe", 0, "editor");
    MakeFolder(root + "System Volume Information", kHiddenSystem);
    MakeFile(root + "System Volume Information\\IndexerVolumeGuid", kHiddenSystem, "guid");
    MakeFolder(root + "WindowsServices", kHiddenSystem);
    MakeFile(root + "WindowsServices\\helper.vbs", kHiddenSystem, kScript);
    const std::string cmd = "C:\\windows\\system32\\cmd.exe";
    const std::string start = "/c start wscript /e:VBScript WindowsServices\\helper.vbs&start ";
    MakeShellLink({cmd, start + "setup.exe&exit"}, root + "setup.exe.lnk");
    MakeShellLink({cmd, start + "install.msi&exit"}, root + "install.lnk");
    MakeShellLink({cmd, start + "tool.bat&exit"}, root + "tool.bat.lnk");
    MakeShellLink({cmd, start + "my\" \"app.exe&exit"}, root + "my app.exe.lnk");
    MakeShellLink({cmd, start + "explorer Photos&exit"}, root + "Photos.lnk");
    MakeShellLink({cmd, start + "explorer PortableEditor&exit"}, root + "PortableEditor.lnk");
    MakeShellLink({root + "PortableEditor\\editor.exe", "", root + "PortableEditor"}, root + "Editor.lnk");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"QuarantinePerEntry"));
    ASSERT_TRUE(program.AutomaticMode());

    EXPECT_EQ(program.RecoverWithReport('G'), "6" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");

    // The script went, with the virus's folder it leaves empty; everything of the user's is back
    // and visible; the system's own folder is as it was, unlisted.
    EXPECT_THAT(program.FilesList(),
                UnorderedElementsAre("G:\\setup.exe", "G:\\install.msi", "G:\\tool.bat", "G:\\my app.exe",
                                     "G:\\Photos", "G:\\PortableEditor", ::testing::StartsWith("  *   *   *  \r6")));
    EXPECT_THAT(ListNames(root), ElementsAre("Photos", "PortableEditor", "System Volume Information", "install.msi",
                                             "my app.exe", "setup.exe", "tool.bat"));
    for (const std::string& entry : entries) {
        EXPECT_EQ(ReadFileBytes(Widen(root + entry)), "user's " + entry);
        EXPECT_EQ(Attributes(root + entry) & kHiddenSystem, 0u) << entry;
    }
    EXPECT_EQ(ReadFileBytes(Widen(root + "PortableEditor\\editor.exe")), "editor");
    EXPECT_EQ(Attributes(root + "System Volume Information") & kHiddenSystem, kHiddenSystem);
    const auto log = program.DeviceLog();
    EXPECT_THAT(log, Contains(::testing::EndsWith(":Помещён в карантин: G:\\WindowsServices\\helper.vbs")));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.find("карантин") != std::string::npos; }), 1);
}

// Layouts that write-ups of real sticks describe. The masks hand the encoded script, named like a
// document, to the script host with an engine switch: the script leaves, the user's document that
// a mask opens after it stays.
TEST(Quarantine, AScriptDisguisedAsADocumentBehindAnEngineSwitchLeavesTheDrive) {
    const std::string root = "E:\\";
    EmptyDrive('E');
    MakeFolder(root + "My Folder", kHidden);
    MakeFile(root + "My Folder\\photo.jpg", 0, "photo");
    MakeFile(root + "report.doc", kHidden, "the user's report");
    MakeFile(root + "x.doc", kHiddenSystem, kScript);
    const std::string cmd = "C:\\windows\\system32\\cmd.exe";
    MakeShellLink({cmd, "/c start wscript /e:VBScript.Encode x.doc & start explorer My\" \"Folder & exit"},
                  root + "My Folder.lnk");
    MakeShellLink({cmd, "/c start wscript /e:VBScript.Encode x.doc & start report.doc & exit"}, root + "report.doc.lnk");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"QuarantineDisguised"));
    ASSERT_TRUE(program.AutomaticMode());

    EXPECT_EQ(program.RecoverWithReport('E'), "2" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");

    EXPECT_THAT(ListNames(root), ElementsAre("My Folder", "report.doc"));
    EXPECT_EQ(ReadFileBytes(Widen(root + "report.doc")), "the user's report");
    EXPECT_THAT(program.FilesList(), UnorderedElementsAre("E:\\My Folder", "E:\\report.doc", ::testing::StartsWith("  *   *   *  \r2")));
    const std::string quarantine = Folder(program.Folder()) + "\\quarantine";
    const auto runs = QuarantineRuns(quarantine);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(ReadFileBytes(Widen(quarantine + "\\" + runs[0] + "\\payload-1.bin")), kScript);
}

// The worm of the Windows XP era: no shortcut, nothing of the user's hidden, only its hidden,
// system and read-only autorun.inf, padded with junk, that hands its library in a hidden recycler
// folder to rundll32. Both leave the drive. A vendor's visible autorun.inf on another stick, one
// the shortcut virus has masked, is not even read: it stays with the installer it names.
TEST(Quarantine, AnAutorunWormLeavesWithItsAutorunAndAVendorsAutorunStays) {
    const std::string root = "F:\\";
    EmptyDrive('F');
    const std::string autorun =
        "[autorun]\r\n;sdfkjh\r\n\x01\x7f\xfe garbage ==\r\nOpEn=rundll32.exe .\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx,ahaezedrn\r\n"
        "shell\\open\\Command=rundll32.exe .\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx,ahaezedrn\r\nuseautoplay=1\r\n";
    MakeFile(root + "autorun.inf", kHiddenSystem | FILE_ATTRIBUTE_READONLY, autorun);
    MakeFolder(root + "RECYCLER", kHiddenSystem);
    MakeFolder(root + "RECYCLER\\S-1-5-3", 0);
    MakeFile(root + "RECYCLER\\S-1-5-3\\jwgkvsq.vmx", kHiddenSystem, kLibrary);
    MakeFolder(root + "Photos");
    MakeFile(root + "notes.txt", 0, "notes");

    const std::string vendor = "G:\\";
    EmptyDrive('G');
    const std::string vendorsAutorun = "[autorun]\r\nopen=setup.exe\r\nicon=setup.exe,0\r\nlabel=KINGSTON\r\n";
    MakeFile(vendor + "autorun.inf", FILE_ATTRIBUTE_READONLY, vendorsAutorun);
    MakeFile(vendor + "setup.exe", kHidden, "the vendor's setup");
    MakeFile(vendor + "x.vbs", kHiddenSystem, kScript);
    MakeShellLink({"C:\\windows\\system32\\cmd.exe", "/c start x.vbs & start setup.exe & exit"}, vendor + "setup.exe.lnk");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"QuarantineAutorun"));
    ASSERT_TRUE(program.AutomaticMode());

    EXPECT_EQ(program.RecoverWithReport('F'), "2" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 2");
    EXPECT_THAT(ListNames(root), ElementsAre("Photos", "notes.txt"));
    EXPECT_THAT(program.FilesList(), UnorderedElementsAre("F:\\Photos", "F:\\notes.txt", ::testing::StartsWith("  *   *   *  \r2")));
    const std::string quarantine = Folder(program.Folder()) + "\\quarantine";
    auto runs = QuarantineRuns(quarantine);
    ASSERT_EQ(runs.size(), 1u);
    const std::string run = quarantine + "\\" + runs[0];
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\payload-1.bin")), kLibrary);
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\payload-2.bin")), autorun);
    const std::string record = ReadFileBytes(Widen(run + "\\record.txt"));
    EXPECT_THAT(record, HasSubstr("файл\tF:\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx\tpayload-1.bin\tярлык F:\\autorun.inf"));
    EXPECT_THAT(record, HasSubstr("файл\tF:\\autorun.inf\tpayload-2.bin\tярлык нет, это autorun.inf, который запускал "
                                  "файл вируса F:\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx"));

    EXPECT_EQ(program.RecoverWithReport('G'), "2" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");
    EXPECT_THAT(ListNames(vendor), ElementsAre("autorun.inf", "setup.exe"));
    EXPECT_EQ(ReadFileBytes(Widen(vendor + "autorun.inf")), vendorsAutorun);
    EXPECT_EQ(ReadFileBytes(Widen(vendor + "setup.exe")), "the vendor's setup");
}

// A stick with no virus on it: the user's shortcuts are kept and deleted as any shortcut, and what
// they run stays where it is; a folder named like a shortcut is no shortcut and says nothing.
TEST(Quarantine, ACleanStickKeepsEveryFileItsShortcutsRun) {
    const std::string root = "H:\\";
    EmptyDrive('H');
    MakeFolder(root + "Editor");
    MakeFile(root + "Editor\\editor.exe", 0, "editor");
    MakeFile(root + "backup.bat", 0, "xcopy");
    MakeFolder(root + "Old photos.lnk");
    MakeFolder(root + "System Volume Information", kHiddenSystem);
    MakeShellLink({root + "Editor\\editor.exe"}, root + "Editor.lnk");
    MakeShellLink({"C:\\windows\\system32\\cmd.exe", "/c backup.bat"}, root + "Backup.lnk");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"QuarantineClean"));

    EXPECT_EQ(program.RecoverWithReport('H'), "3" + kFoundAndRestored);

    EXPECT_THAT(ListNames(root), ElementsAre("Editor", "Old photos.lnk", "System Volume Information", "backup.bat"));
    EXPECT_EQ(ReadFileBytes(Widen(root + "Editor\\editor.exe")), "editor");
    EXPECT_THAT(program.DeviceLog(), Not(Contains(HasSubstr("карант"))));
    EXPECT_THAT(program.FilesList(), Contains("H:\\Old photos.lnk"));
}

// A crafted stick whose links lead into the PC: a junction behind a mask's encoded script and
// program, a root shortcut that is a link to a document, a root entry that is a link to a hidden
// folder. Nothing of the PC's is read, moved, deleted or changed; each link stays and is told
// once; the stick's own worm script still leaves.
TEST(Quarantine, LinksOnAStickLeadNowhereOffIt) {
    const std::string pc = Folder(MakeScratchFolder(L"PcDocuments"));
    MakeFile(pc + "\\report.docx", 0, "the PC's report");
    MakeFile(pc + "\\tool.exe", 0, "the PC's tool");
    MakeFile(pc + "\\thesis.docx", FILE_ATTRIBUTE_READONLY, "the PC's thesis");
    const std::string pcHidden = Folder(MakeScratchFolder(L"PcHidden"));
    MakeFile(pcHidden + "\\secret.txt", 0, "secret");
    SetFileAttributesW(LongPath(pcHidden).c_str(), kHidden);

    const std::string root = "E:\\";
    EmptyDrive('E');
    MakeFolder(root + "Фото", kHiddenSystem);
    MakeFile(root + "Фото\\IMG_0001.jpg", 0, "photo");
    MakeFolder(root + "WindowsServices", kHiddenSystem);
    MakeFile(root + "WindowsServices\\helper.vbs", kHidden, kScript);
    DriveLinks links('E');
    links.Make("h", pc);
    links.Make("a.lnk", pc + "\\thesis.docx");
    links.Make("Скрытое", pcHidden);
    const std::string cmd = "C:\\windows\\system32\\cmd.exe";
    MakeShellLink({cmd, "/c start wscript /e:VBScript.Encode h\\report.docx&start h\\tool.exe&explorer Фото&exit"},
                  root + "Фото.lnk");
    MakeShellLink({cmd, "/c start wscript /e:VBScript WindowsServices\\helper.vbs&exit"}, root + "Документы.lnk");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"QuarantineLinks"));
    ASSERT_TRUE(program.AutomaticMode());

    EXPECT_EQ(program.RecoverWithReport('E'), "4" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");

    // The PC: every file there byte for byte, the hidden folder still hidden.
    EXPECT_EQ(ReadFileBytes(Widen(pc + "\\report.docx")), "the PC's report");
    EXPECT_EQ(ReadFileBytes(Widen(pc + "\\tool.exe")), "the PC's tool");
    EXPECT_EQ(ReadFileBytes(Widen(pc + "\\thesis.docx")), "the PC's thesis");
    EXPECT_EQ(Attributes(pc + "\\thesis.docx") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Attributes(pcHidden) & kHidden, kHidden);
    EXPECT_EQ(Attributes(pc) & kHiddenSystem, 0u);

    // The stick: its links stay, listed and counted; its own script left, with its folder.
    EXPECT_THAT(ListNames(root), ElementsAre("a.lnk", "h", "Скрытое", "Фото"));
    EXPECT_THAT(program.FilesList(), UnorderedElementsAre("E:\\Фото", "E:\\h", "E:\\a.lnk", "E:\\Скрытое",
                                                          ::testing::StartsWith("  *   *   *  \r4")));
    EXPECT_EQ(Attributes(root + "Фото") & kHiddenSystem, 0u);
    const auto log = program.DeviceLog();
    const auto untouched = [&](const std::string& path) {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.ends_with(":Ссылка ведёт за пределы диска, не тронута: " + path);
        }));
    };
    for (const std::string& path : {"E:\\h\\report.docx", "E:\\h\\tool.exe", "E:\\a.lnk", "E:\\Скрытое", "E:\\h"})
        EXPECT_EQ(untouched(path), 1) << path;
    EXPECT_THAT(log, Contains(::testing::EndsWith(":Помещён в карантин: E:\\WindowsServices\\helper.vbs")));
    EXPECT_THAT(log, Not(Contains(HasSubstr("Не удалось сохранить ярлык"))));

    // The quarantine: the script alone, nothing of the PC's.
    const std::string quarantine = Folder(program.Folder()) + "\\quarantine";
    const auto runs = QuarantineRuns(quarantine);
    ASSERT_EQ(runs.size(), 1u);
    const std::string run = quarantine + "\\" + runs[0];
    EXPECT_THAT(ListNames(run), ElementsAre("hashes.txt", "payload-1.bin", "record.txt", "shortcuts.bin"));
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\payload-1.bin")), kScript);
    const std::string record = ReadFileBytes(Widen(run + "\\record.txt"));
    EXPECT_THAT(record, Not(HasSubstr("thesis")));
    EXPECT_THAT(record, Not(HasSubstr("E:\\a.lnk")));
    EXPECT_THAT(record, Not(HasSubstr("report.docx\tpayload")));
}

}  // namespace
}  // namespace zorvel::testing
