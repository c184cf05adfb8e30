// The real zorvel.exe against the worm that writes no shortcut: it hides the root's folders and
// puts a copy of itself beside each, named like the folder. Its twins leave every stick, the
// bytes it left once are known on the next stick, and the user's programs named like their
// folders stay byte for byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

constexpr uint32_t kHidden = FILE_ATTRIBUTE_HIDDEN;
constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const std::string kFoundAndRestored = " файлов найденно и востановленно!!!";
// A program's first bytes, then its own.
std::string Program(const std::string& rest) { return std::string("MZ\x90\0\x03\0\0\0", 8) + rest; }
const std::string kWorm = Program("the folder worm, with a folder's icon");
// The user's programs: one of the worm's very length, with bytes of its own.
const std::string kGame = Program("a game of the user's, kept on a stick");
const std::string kSetup = "MZ an installer beside its Setup folder";

// The payload files of the quarantine's runs, by run name ending (" E"), with their bytes.
std::vector<std::string> PayloadsOfRun(const std::string& quarantine, const std::string& ending) {
    std::vector<std::string> payloads;
    for (const std::string& run : QuarantineRuns(quarantine)) {
        if (!run.ends_with(ending)) continue;
        for (const std::string& name : ListNames(quarantine + "\\" + run))
            if (name.starts_with("payload-")) payloads.push_back(ReadFileBytes(Widen(quarantine + "\\" + run + "\\" + name)));
    }
    return payloads;
}

bool NamesAnyOf(const std::vector<std::string>& log, const std::vector<std::string>& names) {
    for (const std::string& line : log)
        for (const std::string& name : names)
            if (line.find(name) != std::string::npos) return true;
    return false;
}

TEST(FolderWorm, TwinsLeaveEveryStickTheirBytesAreKnownOnTheNextAndTheUsersProgramsStay) {
    // Stick 1: three folders hidden, three twins of the same bytes; the user's visible Setup with
    // their installer, and a game of their own.
    EmptyDrive('E');
    for (const std::string folder : {"Фото", "Работа", "Music"}) {
        MakeFolder("E:\\" + folder, kHidden);
        MakeFile("E:\\" + folder + "\\inside.txt", 0, folder);
        MakeFile("E:\\" + folder + ".exe", 0, kWorm);
    }
    MakeFolder("E:\\Setup");
    MakeFile("E:\\Setup\\data.cab", 0, "cab");
    MakeFile("E:\\Setup.exe", 0, kSetup);
    MakeFile("E:\\Игра.exe", 0, kGame);
    // Stick 2, infected later: one hidden folder and one twin of the very same bytes.
    EmptyDrive('F');
    MakeFolder("F:\\Учёба", kHiddenSystem);
    MakeFile("F:\\Учёба\\курсовая.docx", 0, "coursework");
    MakeFile("F:\\Учёба.exe", 0, kWorm);
    // Stick 3, clean: a folder and the user's program named like it.
    EmptyDrive('G');
    MakeFolder("G:\\Backup");
    MakeFile("G:\\Backup\\2026.zip", 0, "zip");
    MakeFile("G:\\Backup.exe", 0, kGame);

    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"FolderWorm"));
    ASSERT_TRUE(program.AutomaticMode());
    EXPECT_EQ(program.RecoverWithReport('E'), "6" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 3");
    EXPECT_EQ(program.RecoverWithReport('F'), "1" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 1");
    EXPECT_EQ(program.RecoverWithReport('G'), "2" + kFoundAndRestored);

    EXPECT_THAT(ListNames("E:\\"), ElementsAre("Music", "Setup", "Setup.exe", "Игра.exe", "Работа", "Фото"));
    EXPECT_THAT(ListNames("F:\\"), ElementsAre("Учёба"));
    EXPECT_THAT(ListNames("G:\\"), ElementsAre("Backup", "Backup.exe"));
    for (const std::string folder : {"E:\\Фото", "E:\\Работа", "E:\\Music", "F:\\Учёба"}) {
        EXPECT_EQ(Attributes(folder) & kHiddenSystem, 0u) << folder << " is shown";
        EXPECT_EQ(ListNames(folder).size(), 1u) << folder;
    }
    EXPECT_EQ(ReadFileBytes(LongPath("E:\\Setup.exe")), kSetup);
    EXPECT_EQ(ReadFileBytes(LongPath("E:\\Игра.exe")), kGame);
    EXPECT_EQ(ReadFileBytes(LongPath("G:\\Backup.exe")), kGame);
    EXPECT_THAT(program.FilesList(), Contains("E:\\Setup.exe"));
    EXPECT_THAT(program.FilesList(), Contains("G:\\Backup.exe"));

    const std::string quarantine = Narrow(program.Folder()) + "\\quarantine";
    EXPECT_THAT(PayloadsOfRun(quarantine, " E"), ElementsAre(kWorm, kWorm, kWorm));
    EXPECT_THAT(PayloadsOfRun(quarantine, " F"), ElementsAre(kWorm));
    EXPECT_THAT(PayloadsOfRun(quarantine, " G"), ::testing::IsEmpty());

    const auto log = program.DeviceLog();
    for (const std::string twin : {"E:\\Фото.exe", "E:\\Работа.exe", "E:\\Music.exe", "F:\\Учёба.exe"})
        EXPECT_THAT(log, Contains(::testing::EndsWith(":Помещён в карантин: " + twin)));
    EXPECT_FALSE(NamesAnyOf(log, {"Setup.exe", "Игра.exe", "Backup.exe"}));
}

// A folder the worm hid beside the user's own program named like it: a portable program beside
// its data folder. Its bytes are unlike the twins' and unknown to the quarantine: it stays.
TEST(FolderWorm, TheUsersProgramBesideTheirHiddenFolderStays) {
    EmptyDrive('H');
    for (const std::string folder : {"Фото", "Видео"}) {
        MakeFolder("H:\\" + folder, kHiddenSystem);
        MakeFile("H:\\" + folder + ".exe", 0, kWorm);
    }
    MakeFolder("H:\\PortableEditor", kHiddenSystem);
    MakeFile("H:\\PortableEditor\\settings.ini", 0, "settings");
    MakeFile("H:\\PortableEditor.exe", 0, kGame);

    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"FolderWormUsers"));
    ASSERT_TRUE(program.AutomaticMode());
    EXPECT_EQ(program.RecoverWithReport('H'), "4" + kFoundAndRestored + "\r\nПомещено в карантин файлов вируса: 2");

    EXPECT_THAT(ListNames("H:\\"), ElementsAre("PortableEditor", "PortableEditor.exe", "Видео", "Фото"));
    EXPECT_EQ(ReadFileBytes(LongPath("H:\\PortableEditor.exe")), kGame);
    EXPECT_EQ(Attributes("H:\\PortableEditor") & kHiddenSystem, 0u);
    EXPECT_THAT(program.DeviceLog(), Not(Contains(HasSubstr("PortableEditor.exe"))));
}

}  // namespace
}  // namespace zorvel::testing
