// The real zorvel.exe on a stick as a library worm leaves it: the user's whole root moved into a
// hidden folder whose name is a no-break space, with the worm's desktop.ini giving it a drive's
// icon, the worm's library in the root and one shortcut named like the drive that runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/ShellLinkFile_win.h"

namespace zorvel::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const std::string kNbsp = "\u00A0";
const std::string kFoundAndRestored = " файлов найденно и востановленно!!!";
const std::string kLibrary = std::string("MZ\x90\0\x03\0the worm's library", 25);
const std::string kDesktopIni = "[.ShellClassInfo]\r\nIconResource=%SystemRoot%\\system32\\SHELL32.dll,7\r\n";

TEST(NamelessFolder, TheWormsHidingFolderGivesEveryEntryBackToTheRoot) {
    const std::string root = "E:\\";
    const std::string hiding = root + kNbsp;
    EmptyDrive('E');
    MakeFolder(hiding, kHiddenSystem);
    MakeFile(hiding + "\\Отчёт.docx", 0, "report");
    MakeFile(hiding + "\\notes.txt", 0, "notes from before");
    MakeFolder(hiding + "\\Фото");
    MakeFile(hiding + "\\Фото\\море.jpg", 0, "sea");
    MakeFile(hiding + "\\Фото\\desktop.ini", FILE_ATTRIBUTE_HIDDEN, "[.ShellClassInfo]\r\nIconIndex=3\r\n");
    MakeFile(hiding + "\\desktop.ini", kHiddenSystem, kDesktopIni);
    MakeFile(root + "~$WQ.FAT32", kHiddenSystem, kLibrary);
    MakeShellLink({"C:\\windows\\system32\\rundll32.exe", "~$WQ.FAT32,_ldr@16 desktop.ini RET TLB \"" + kNbsp + "\""},
                  root + "USB-ДИСК.lnk");
    MakeFile(root + "notes.txt", 0, "saved after the infection");
    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"NamelessFolder"));
    ASSERT_TRUE(program.AutomaticMode());

    // The moved entries are counted with the root's own file; the library and the desktop.ini
    // went to the quarantine.
    EXPECT_EQ(program.RecoverWithReport('E'), "4" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 2");
    EXPECT_THAT(program.FilesList(),
                UnorderedElementsAre("E:\\notes.txt", "E:\\Отчёт.docx", "E:\\notes (2).txt", "E:\\Фото",
                                     StartsWith("  *   *   *  \r4")));

    // Every entry is in the root, visible, byte for byte; the root's own file keeps its name.
    EXPECT_THAT(ListNames(root), ElementsAre("notes (2).txt", "notes.txt", "Отчёт.docx", "Фото"));
    EXPECT_EQ(ReadFileBytes(LongPath(root + "notes.txt")), "saved after the infection");
    EXPECT_EQ(ReadFileBytes(LongPath(root + "notes (2).txt")), "notes from before");
    EXPECT_EQ(ReadFileBytes(LongPath(root + "Отчёт.docx")), "report");
    EXPECT_EQ(ReadFileBytes(LongPath(root + "Фото\\море.jpg")), "sea");
    for (const char* name : {"notes.txt", "notes (2).txt", "Отчёт.docx", "Фото"})
        EXPECT_EQ(Attributes(root + name) & kHiddenSystem, 0u) << name;
    // The user's own desktop.ini in their folder stays as it was.
    EXPECT_EQ(ReadFileBytes(LongPath(root + "Фото\\desktop.ini")), "[.ShellClassInfo]\r\nIconIndex=3\r\n");
    EXPECT_EQ(Attributes(root + "Фото\\desktop.ini") & kHiddenSystem, static_cast<uint32_t>(FILE_ATTRIBUTE_HIDDEN));

    const auto log = program.DeviceLog();
    EXPECT_THAT(log, Contains(EndsWith(":Помещён в карантин: E:\\~$WQ.FAT32")));
    EXPECT_THAT(log, Contains(EndsWith(":Помещён в карантин: " + hiding + "\\desktop.ini")));
    EXPECT_THAT(log, Contains(EndsWith(":Имя было занято, перенесено под именем: E:\\notes (2).txt")));
    EXPECT_THAT(log, Contains(EndsWith(":Из папки без имени возвращено в корень диска: 3")));

    // The quarantine holds the library and the desktop.ini; its record says what moved where.
    const std::string quarantine = Narrow(program.Folder()) + "\\quarantine";
    const auto runs = QuarantineRuns(quarantine);
    ASSERT_EQ(runs.size(), 1u);
    const std::string run = quarantine + "\\" + runs[0];
    const std::string record = ReadFileBytes(Widen(run + "\\record.txt"));
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\payload-1.bin")), kLibrary);
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\payload-2.bin")), kDesktopIni);
    EXPECT_THAT(record, HasSubstr("файл\t" + hiding + "\\desktop.ini\tpayload-2.bin\tярлык нет, это desktop.ini"));
    EXPECT_THAT(record, HasSubstr("перенос\t" + hiding + "\\notes.txt\tE:\\notes (2).txt\r\n"));
    EXPECT_THAT(record, HasSubstr("перенос\t" + hiding + "\\Фото\tE:\\Фото\r\n"));
    EXPECT_THAT(record, HasSubstr("папка\t" + hiding + "\tудалена"));
}

// A stick with no sign of the virus keeps its nameless folder and what is in it, visible or not.
TEST(NamelessFolder, ACleanSticksNamelessFolderStaysWithWhatIsInIt) {
    for (const uint32_t attributes : {0u, static_cast<uint32_t>(kHiddenSystem)}) {
        SCOPED_TRACE(attributes);
        const std::string folder = "F:\\" + kNbsp;
        EmptyDrive('F');
        MakeFolder(folder, attributes);
        MakeFile(folder + "\\мой файл.txt", 0, "mine");
        MakeFile(folder + "\\desktop.ini", kHiddenSystem, kDesktopIni);
        MakeFile("F:\\мой файл.txt", 0, "the root's own");
        ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"NamelessClean"));
        ASSERT_TRUE(program.AutomaticMode());

        EXPECT_EQ(program.RecoverWithReport('F'), "2" + kFoundAndRestored);

        EXPECT_THAT(ListNames("F:\\"), ElementsAre(kNbsp, "мой файл.txt"));
        EXPECT_THAT(ListNames(folder), ElementsAre("desktop.ini", "мой файл.txt"));
        EXPECT_EQ(ReadFileBytes(LongPath(folder + "\\мой файл.txt")), "mine");
        EXPECT_EQ(ReadFileBytes(LongPath(folder + "\\desktop.ini")), kDesktopIni);
        EXPECT_EQ(Attributes(folder + "\\desktop.ini") & kHiddenSystem, kHiddenSystem);
        EXPECT_THAT(program.DeviceLog(), Not(Contains(HasSubstr("папки без имени"))));
        EXPECT_THAT(program.DeviceLog(), Not(Contains(HasSubstr("карантин"))));
    }
}

}  // namespace
}  // namespace zorvel::testing
