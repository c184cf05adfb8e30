// The quarantine folder on a real disk: what it refuses to reach on a drive, what it keeps of
// shortcuts and files of every size, the limits of a run, and the folders it removes.
#include <windows.h>
#include <psapi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/Sha256_win.h"
#include "core/Utf16.h"
#include "quarantine/QuarantineFolder_win.h"
#include "quarantine/RecordReader.h"
#include "quarantine/VolumeId_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::quarantine {
namespace {

using namespace zorvel::testing;
using cure::DriveItem;
using cure::QuarantineOutcome;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kRO = FILE_ATTRIBUTE_READONLY;
constexpr uint32_t kH = FILE_ATTRIBUTE_HIDDEN;
constexpr uint32_t kS = FILE_ATTRIBUTE_SYSTEM;
constexpr uint32_t kDir = FILE_ATTRIBUTE_DIRECTORY;
// Wine reports every file as archived whatever its attributes, so only these can be checked.
constexpr uint32_t kCheckable = kRO | kH | kS | kDir;

std::string NewQuarantine(const wchar_t* hint) { return Narrow(MakeScratchFolder(hint)) + "\\quarantine"; }

// The folder of the quarantine's only run.
std::string OnlyRun(const std::string& quarantine) {
    const auto runs = ListNames(quarantine);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? std::string() : quarantine + "\\" + runs[0];
}

std::string Read(const std::string& path) { return ReadFileBytes(Widen(path)); }

// Every byte value, in no simple repeating order, so that a piece written twice, skipped or put at
// the wrong offset shows.
std::string Varied(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Bytes too many to print: how they differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    const size_t common = std::min(actual.size(), expected.size());
    const size_t at = static_cast<size_t>(
        std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common), expected.begin()).first -
        actual.begin());
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, the first difference at byte " << at;
}

uint64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(LongPath(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// Paths the payload rule never gives: with "\\?\" nothing is normalised for them, so each would
// reach a file other than the one its text names, or none.
TEST(QuarantineFolder, TakesOnlyPlainDrivePaths) {
    EmptyDrive('E');
    MakeFolder("E:\\dir");
    MakeFile("E:\\x.vbs", kH, "script");
    const std::string folder = NewQuarantine(L"plain-paths");
    QuarantineFolder quarantine(folder);
    quarantine.BeginRun('E');
    for (const char* path : {"E:\\dir\\..\\x.vbs", "E:\\.\\x.vbs", "E:\\dir\\\\..\\x.vbs", "E:\\x.vbs\\", "E:x.vbs",
                             "E:\\dir/../x.vbs", "\\\\?\\E:\\x.vbs", "x.vbs", "E:\\dir\\..", "E:\\dir\\."}) {
        EXPECT_FALSE(quarantine.Look(path)) << path;
        EXPECT_EQ(quarantine.QuarantineFile(path, "E:\\a.lnk"), QuarantineOutcome::NotStored) << path;
        EXPECT_FALSE(quarantine.KeepShortcut(path, 4096)) << path;
        EXPECT_FALSE(quarantine.RemoveEmptyFolder(path)) << path;
    }
    quarantine.EndRun();
    EXPECT_EQ(Read("E:\\x.vbs"), "script");
    EXPECT_TRUE(Exists("E:\\dir"));
    EXPECT_FALSE(Exists(folder)) << "a run that kept nothing creates nothing";
}

TEST(QuarantineFolder, LooksAtFilesAndFoldersAsTheyAre) {
    EmptyDrive('E');
    MakeFolder("E:\\Long folder name", kH | kS);
    MakeFile("E:\\Long folder name\\a long script name.vbs", kH, "x");
    MakeFile("E:\\a~b.txt", kRO, "x");
    QuarantineFolder quarantine(NewQuarantine(L"look"));
    quarantine.BeginRun('E');

    struct Case {
        const char* path;
        uint32_t attributes;
        const char* longPath;
    };
    for (const Case& c : {
             Case{"E:\\Long folder name", kH | kS | kDir, "E:\\Long folder name"},
             Case{"E:\\Long folder name\\a long script name.vbs", kH, "E:\\Long folder name\\a long script name.vbs"},
             Case{"E:\\a~b.txt", kRO, "E:\\a~b.txt"},  // '~' in a long name that is no short one
         }) {
        const std::optional<DriveItem> item = quarantine.Look(c.path);
        ASSERT_TRUE(item) << c.path;
        EXPECT_EQ(item->attributes & kCheckable, c.attributes) << c.path;
        EXPECT_EQ(item->longPath, c.longPath);
    }
    for (const char* missing : {"E:\\missing.vbs", "E:\\Long folder name\\missing.vbs", "E:\\MISSIN~1\\x.vbs"})
        EXPECT_FALSE(quarantine.Look(missing)) << missing;

    // A shortcut may name a file by its short (8.3) names, which the root's long names do not match.
    wchar_t shortName[MAX_PATH];
    ASSERT_NE(GetShortPathNameW(L"E:\\Long folder name\\a long script name.vbs", shortName, MAX_PATH), 0u);
    const std::string shortPath = Narrow(shortName);
    ASSERT_NE(shortPath, "E:\\Long folder name\\a long script name.vbs") << "no short names on this drive";
    ASSERT_NE(shortPath.find('~'), std::string::npos) << shortPath;
    const std::optional<DriveItem> item = quarantine.Look(shortPath);
    ASSERT_TRUE(item) << shortPath;
    EXPECT_EQ(item->attributes & kCheckable, kH);
    EXPECT_EQ(item->longPath, "E:\\Long folder name\\a long script name.vbs") << shortPath;
    const std::string shortFolder = shortPath.substr(0, shortPath.rfind('\\'));
    ASSERT_TRUE(quarantine.Look(shortFolder + "\\a long script name.vbs"));
    EXPECT_EQ(quarantine.Look(shortFolder + "\\a long script name.vbs")->longPath,
              "E:\\Long folder name\\a long script name.vbs");
    quarantine.EndRun();
}

// Enough shortcuts that the record is written in several batches.
TEST(QuarantineFolder, ALargeRunKeepsEveryShortcutWhereItsRecordLineSays) {
    EmptyDrive('E');
    constexpr int kShortcuts = 2000;
    // "link <i>" and i % 7 '#', written by the shell: through Wine the files would take longer than the run.
    RunUnixCommand("cd '" + UnixFolderOfDrive('E') + "' && i=0; while [ $i -lt " + std::to_string(kShortcuts) +
                   " ]; do printf 'link %d' $i > link$i.lnk; n=$((i % 7)); while [ $n -gt 0 ]; do printf '#' >> "
                   "link$i.lnk; n=$((n - 1)); done; i=$((i + 1)); done");
    const std::string folder = NewQuarantine(L"large-run");
    QuarantineFolder quarantine(folder);
    quarantine.BeginRun('E');
    std::string expected;
    for (int i = 0; i < kShortcuts; ++i) {
        const std::string bytes = "link " + std::to_string(i) + std::string(static_cast<size_t>(i % 7), '#');
        const std::optional<std::string> head = quarantine.KeepShortcut("E:\\link" + std::to_string(i) + ".lnk", 6);
        ASSERT_TRUE(head) << i;
        EXPECT_EQ(*head, bytes.substr(0, 6)) << i;
        expected += bytes;
    }
    quarantine.EndRun();

    const std::string run = OnlyRun(folder);
    EXPECT_THAT(ListNames(run), ElementsAre("record.txt", "shortcuts.bin"));
    EXPECT_TRUE(SameBytes(Read(run + "\\shortcuts.bin"), expected));
    const std::string record = Read(run + "\\record.txt");
    size_t lines = 0;
    for (size_t at = record.find("\tярлык\t"); at != std::string::npos; at = record.find("\tярлык\t", at + 1)) ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(kShortcuts));
    const std::string last = "ярлык\tE:\\link1999.lnk\tshortcuts.bin\tсмещение " +
                             std::to_string(expected.size() - (5 + 4 + 1999 % 7)) + "\tдлина " +
                             std::to_string(5 + 4 + 1999 % 7) + "\r\n";
    EXPECT_TRUE(record.ends_with(last)) << record.substr(record.size() - 200);
    EXPECT_EQ(Read("E:\\link5.lnk"), "link 5#####") << "keeping a shortcut leaves it on the drive";

    // The next run gets a folder of its own, whatever the clock says.
    quarantine.BeginRun('E');
    ASSERT_TRUE(quarantine.KeepShortcut("E:\\link1.lnk", 4096));
    quarantine.EndRun();
    EXPECT_EQ(ListNames(folder).size(), 2u);
}

// Shortcuts are read a piece of 64 KiB at a time: sizes on either side of a piece's end.
TEST(QuarantineFolder, KeepsShortcutsOfAnySizeWholeAndGivesTheirHead) {
    EmptyDrive('E');
    struct Case {
        const char* name;
        size_t size;
        size_t headBytes;
    };
    const std::vector<Case> cases = {
        {"small.lnk", 76, 4096},  // shorter than the head asked for: all of it
        {"empty.lnk", 0, 4096},
        {"two-pieces.lnk", 128 * 1024, 4096},  // ends exactly at a piece's end
        {"large.lnk", 300 * 1024 + 5, 4096},
        {"head-in-second-piece.lnk", 70 * 1024, 65 * 1024},
    };
    std::vector<std::string> contents;
    std::string expected;
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        contents.push_back(Varied(c.size, static_cast<uint32_t>(contents.size() + 1)));
        MakeFile(std::string("E:\\") + c.name, kH, contents.back());
        lines.push_back(std::string("\tярлык\tE:\\") + c.name + "\tshortcuts.bin\tсмещение " +
                        std::to_string(expected.size()) + "\tдлина " + std::to_string(c.size) + "\r\n");
        expected += contents.back();
    }
    const std::string folder = NewQuarantine(L"shortcut-sizes");
    QuarantineFolder quarantine(folder);
    quarantine.BeginRun('E');
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::optional<std::string> head =
            quarantine.KeepShortcut(std::string("E:\\") + cases[i].name, cases[i].headBytes);
        ASSERT_TRUE(head) << cases[i].name;
        EXPECT_TRUE(SameBytes(*head, contents[i].substr(0, cases[i].headBytes))) << cases[i].name;
    }
    quarantine.EndRun();
    const std::string run = OnlyRun(folder);
    EXPECT_TRUE(SameBytes(Read(run + "\\shortcuts.bin"), expected));
    const std::string record = Read(run + "\\record.txt");
    for (const std::string& line : lines) EXPECT_THAT(record, HasSubstr(line));
}

// Taking a shortcut deletes it through the file its bytes were read from, and only once they are
// kept: one the quarantine cannot hold, or the system will not delete, stays on the drive.
TEST(QuarantineFolder, TakesAShortcutOffTheDriveOnlyOnceItsBytesAreKept) {
    EmptyDrive('E');
    struct Case {
        const char* name;
        uint32_t attributes;
        size_t size;
        bool kept;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {"a.lnk", kH, 76, true, true},
        {"файл с пробелом.lnk", kH | kS, 300, true, true},
        {"read-only.lnk", kRO, 76, true, false},  // the system refuses to delete it
        {"too-big.lnk", 0, 5000, false, false},    // past the run's limit
        {"b.lnk", 0, 76, true, true},             // the run goes on after the refusals
    };
    std::string expected;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string bytes = Varied(cases[i].size, static_cast<uint32_t>(i + 7));
        MakeFile(std::string("E:\\") + cases[i].name, cases[i].attributes, bytes);
        if (cases[i].kept) expected += bytes;
    }
    const std::string folder = NewQuarantine(L"take-shortcut");
    QuarantineLimits limits;
    limits.runBytes = 4096;
    QuarantineFolder quarantine(folder, limits);
    quarantine.BeginRun('E');
    for (const Case& c : cases) {
        const std::string path = std::string("E:\\") + c.name;
        const std::string before = Read(path);
        const std::optional<cure::TakenShortcut> taken = quarantine.TakeShortcut(path, 10);
        ASSERT_EQ(taken.has_value(), c.kept) << c.name;
        if (taken) {
            EXPECT_EQ(taken->head, before.substr(0, 10)) << c.name;
            EXPECT_EQ(taken->deleted, c.deleted) << c.name;
        }
        EXPECT_EQ(Exists(path), !c.deleted) << c.name;
        if (!c.deleted) {
            EXPECT_EQ(Read(path), before) << c.name;
        }
    }
    quarantine.EndRun();
    EXPECT_TRUE(SameBytes(Read(OnlyRun(folder) + "\\shortcuts.bin"), expected));
    SetFileAttributesW(L"E:\\read-only.lnk", FILE_ATTRIBUTE_NORMAL);
}

// The PC's virus masks a watched stick again and again: its cleanings go into the one run, and
// what comes back at the same place with the same bytes leaves the drive without being kept again.
// A new shortcut, or new bytes at the same place, is kept; a run not continued is a run of its own.
// Another drive's run between two rounds leaves the drive its run.
TEST(QuarantineFolder, AContinuedRunKeepsEachShortcutAndFileOnce) {
    EmptyDrive('E');
    EmptyDrive('F');
    const std::string mask = Varied(300, 1);
    const std::string other = Varied(300, 2);
    const std::string script = Varied(1000, 3);
    const std::string folder = NewQuarantine(L"continued-run");
    QuarantineFolder quarantine(folder);
    const auto round = [&](bool continued, const std::vector<std::pair<std::string, std::string>>& shortcuts) {
        if (continued) quarantine.ContinueRunOf('E');
        quarantine.BeginRun('E');
        for (const auto& [path, bytes] : shortcuts) {
            MakeFile(path, kH, bytes);
            const auto taken = quarantine.TakeShortcut(path, 1000);
            ASSERT_TRUE(taken && taken->deleted) << path;
            EXPECT_EQ(taken->head, bytes);
        }
        MakeFile("E:\\x.vbs", kH, script);
        EXPECT_EQ(quarantine.QuarantineFile("E:\\x.vbs", "E:\\a.lnk"), QuarantineOutcome::Moved);
        EXPECT_FALSE(Exists("E:\\x.vbs"));
        quarantine.EndRun();
    };
    // Another stick's recovery between two rounds, and the PC's own run, have runs of their own.
    const auto anotherRun = [&](char letter) {
        const std::string drive = letter ? std::string(1, letter) + ":\\" : "E:\\";
        quarantine.BeginRun(letter);
        MakeFile(drive + "y.vbs", kH, script);
        EXPECT_EQ(quarantine.QuarantineFile(drive + "y.vbs", "E:\\c.lnk"), QuarantineOutcome::Moved);
        quarantine.EndRun();
    };
    round(false, {{"E:\\a.lnk", mask}});
    round(true, {{"E:\\a.lnk", mask}});
    anotherRun('F');
    round(true, {{"E:\\a.lnk", mask}, {"E:\\b.lnk", mask}});
    anotherRun('\0');
    round(true, {{"E:\\a.lnk", other}});

    std::string run;
    for (const std::string& name : ListNames(folder))
        if (name.ends_with(" E")) run = folder + "\\" + name;
    EXPECT_EQ(ListNames(folder).size(), 3u) << "E's run, F's and the PC's";
    EXPECT_THAT(ListNames(run), ElementsAre("hashes.txt", "payload-1.bin", "record.txt", "shortcuts.bin"));
    EXPECT_TRUE(SameBytes(Read(run + "\\shortcuts.bin"), mask + mask + other));
    const std::string record = Read(run + "\\record.txt");
    std::vector<std::string> items;  // the place each shortcut or file line names, in order
    for (size_t start = 0, end = 0; start < record.size(); start = end + 1) {
        end = std::min(record.find('\n', start), record.size());
        std::vector<std::string> fields(1);
        for (size_t i = start; i < end; ++i) {
            if (record[i] == '\t') fields.emplace_back();
            else fields.back() += record[i];
        }
        if (fields.size() > 2 && (fields[1] == "ярлык" || fields[1] == "файл")) items.push_back(fields[2]);
    }
    EXPECT_THAT(items, ElementsAre("E:\\a.lnk", "E:\\x.vbs", "E:\\b.lnk", "E:\\a.lnk"));

    round(false, {{"E:\\a.lnk", mask}});
    EXPECT_EQ(ListNames(folder).size(), 4u);
}

// Files are copied and checked a piece of 1 MiB at a time: one of several pieces and a bit.
TEST(QuarantineFolder, MovesAFileOfSeveralPiecesByteForByte) {
    EmptyDrive('E');
    MakeFolder("E:\\hid", kH | kS);
    const std::string bytes = Varied((3u << 20) + 17, 7);
    MakeFile("E:\\hid\\payload.dll", kH | kS | kRO, bytes);
    const std::string folder = NewQuarantine(L"large-file");
    QuarantineFolder quarantine(folder);
    quarantine.BeginRun('E');
    // A name from a drive formatted elsewhere may hold a line break: it must not start a line of its own.
    EXPECT_EQ(quarantine.QuarantineFile("E:\\hid\\payload.dll", "E:\\two\nlines.lnk"), QuarantineOutcome::Moved);
    quarantine.EndRun();

    EXPECT_FALSE(Exists("E:\\hid\\payload.dll"));
    const std::string run = OnlyRun(folder);
    EXPECT_THAT(ListNames(run), ElementsAre("hashes.txt", "payload-1.bin", "record.txt", "shortcuts.bin"));
    EXPECT_TRUE(SameBytes(Read(run + "\\payload-1.bin"), bytes));
    EXPECT_THAT(Read(run + "\\hashes.txt"),
                EndsWith("\npayload-1.bin\t" + std::to_string(bytes.size()) + "\t" + *Sha256OfBytes(bytes) + "\r\n"));
    EXPECT_THAT(Read(run + "\\record.txt"),
                HasSubstr("\tфайл\tE:\\hid\\payload.dll\tpayload-1.bin\tярлык E:\\two?lines.lnk\tдлина " +
                          std::to_string(bytes.size()) + "\tлежал на самом диске\r\n"));
}

// A run that keeps too much fills the quarantine's disk: what would take it past its limit stays on
// the drive as it is, and the run goes on with what still fits.
TEST(QuarantineFolder, ARunKeepsNoMoreThanItsLimit) {
    EmptyDrive('E');
    constexpr uint64_t kLimit = 200 * 1024;
    const std::string a = Varied(1000, 1);
    const std::string big = Varied(150 * 1024, 2);  // its first piece fits, the second does not
    MakeFile("E:\\a.lnk", 0, a);
    MakeFile("E:\\big.lnk", kH, big);
    MakeFile("E:\\c.lnk", kRO, "c");
    MakeFolder("E:\\hid", kH);
    MakeFile("E:\\hid\\one.vbs", kH, Varied(100 * 1024, 3));
    MakeFile("E:\\hid\\too-much.vbs", kH | kS, Varied(kLimit - 1000 - 100 * 1024 + 1, 4));
    MakeFile("E:\\hid\\just-fits.vbs", kH, Varied(kLimit - 1000 - 100 * 1024, 5));
    const std::string folder = NewQuarantine(L"run-limit");
    QuarantineFolder quarantine(folder, QuarantineLimits{.runBytes = kLimit});
    quarantine.BeginRun('E');
    EXPECT_TRUE(quarantine.KeepShortcut("E:\\a.lnk", 4096));
    EXPECT_EQ(quarantine.QuarantineFile("E:\\hid\\one.vbs", "E:\\a.lnk"), QuarantineOutcome::Moved);
    EXPECT_FALSE(quarantine.KeepShortcut("E:\\big.lnk", 4096));
    EXPECT_EQ(quarantine.QuarantineFile("E:\\hid\\too-much.vbs", "E:\\a.lnk"), QuarantineOutcome::RunLimitReached);
    EXPECT_EQ(quarantine.QuarantineFile("E:\\hid\\just-fits.vbs", "E:\\a.lnk"), QuarantineOutcome::Moved);
    EXPECT_FALSE(quarantine.KeepShortcut("E:\\c.lnk", 4096));
    quarantine.EndRun();

    EXPECT_TRUE(SameBytes(Read("E:\\big.lnk"), big));
    EXPECT_EQ(Attributes("E:\\big.lnk") & kCheckable, kH);
    EXPECT_EQ(Read("E:\\c.lnk"), "c");
    EXPECT_EQ(Attributes("E:\\c.lnk") & kCheckable, kRO);
    EXPECT_TRUE(SameBytes(Read("E:\\hid\\too-much.vbs"), Varied(kLimit - 1000 - 100 * 1024 + 1, 4)));
    EXPECT_EQ(Attributes("E:\\hid\\too-much.vbs") & kCheckable, kH | kS);
    EXPECT_FALSE(Exists("E:\\hid\\one.vbs"));
    EXPECT_FALSE(Exists("E:\\hid\\just-fits.vbs"));

    const std::string run = OnlyRun(folder);
    EXPECT_TRUE(SameBytes(Read(run + "\\shortcuts.bin"), a)) << "nothing of a shortcut that was not kept";
    const std::string record = Read(run + "\\record.txt");
    EXPECT_THAT(record, HasSubstr("\tярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 1000\r\n"));
    EXPECT_THAT(record, HasSubstr("\tфайл\tE:\\hid\\one.vbs\tpayload-1.bin\t"));
    EXPECT_THAT(record, HasSubstr("\tфайл\tE:\\hid\\just-fits.vbs\tpayload-2.bin\t"));
    for (const char* left : {"big.lnk", "c.lnk", "too-much.vbs"}) EXPECT_THAT(record, Not(HasSubstr(left)));

    // Each run has a limit of its own.
    quarantine.BeginRun('E');
    EXPECT_TRUE(quarantine.KeepShortcut("E:\\big.lnk", 4096));
    quarantine.EndRun();
}

// No disk has a floor of all its size free: nothing may be kept, and nothing is created.
TEST(QuarantineFolder, KeepsNothingThatWouldLeaveItsDiskBelowTheFloor) {
    EmptyDrive('E');
    MakeFile("E:\\a.lnk", kH, "shortcut");
    MakeFile("E:\\x.vbs", kH | kS, "script");
    const std::string folder = NewQuarantine(L"disk-floor");
    QuarantineFolder quarantine(folder, QuarantineLimits{.freeSpaceFloorBytes = std::numeric_limits<uint64_t>::max(),
                                                         .freeSpaceFloorPercent = 100});
    quarantine.BeginRun('E');
    EXPECT_FALSE(quarantine.KeepShortcut("E:\\a.lnk", 4096));
    EXPECT_EQ(quarantine.QuarantineFile("E:\\x.vbs", "E:\\a.lnk"), QuarantineOutcome::DiskSpaceFloor);
    quarantine.EndRun();
    EXPECT_EQ(Read("E:\\x.vbs"), "script");
    EXPECT_EQ(Attributes("E:\\x.vbs") & kCheckable, kH | kS);
    EXPECT_FALSE(Exists(folder));
}

// Peak working set: Wine reports the process's high-water mark of resident memory. (Its peak
// pagefile usage is no peak: it falls back with the usage.)
size_t PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

size_t WorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

TEST(QuarantineFolder, MovingALargeFileTakesLittleMemory) {
    EmptyDrive('E');
    constexpr size_t kFileBytes = 96u << 20;
    constexpr size_t kAllowance = 32u << 20;
    {
        // Made by extending an empty file, so that the test's own memory stays low.
        HANDLE file = CreateFileW(LongPath("E:\\large.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end{};
        end.QuadPart = kFileBytes;
        const bool extended = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
        ASSERT_TRUE(extended);
    }
    const std::string folder = NewQuarantine(L"memory");
    QuarantineFolder quarantine(folder);
    quarantine.BeginRun('E');
    const size_t peakBefore = PeakWorkingSet();
    // An earlier peak far above the present use would hide a rise.
    ASSERT_LT(peakBefore - WorkingSet(), kAllowance) << "the test cannot see the peak rise";
    EXPECT_EQ(quarantine.QuarantineFile("E:\\large.dll", "E:\\a.lnk"), QuarantineOutcome::Moved);
    const size_t rise = PeakWorkingSet() - peakBefore;
    quarantine.EndRun();
    EXPECT_LT(rise, kAllowance) << "peak working set rose by " << (rise >> 20) << " MiB";
    EXPECT_FALSE(Exists("E:\\large.dll"));
    EXPECT_EQ(FileSize(OnlyRun(folder) + "\\payload-1.bin"), kFileBytes);
}

TEST(QuarantineFolder, RemovesOnlyEmptyFolders) {
    EmptyDrive('E');
    MakeFolder("E:\\empty", kH | kRO);  // a read-only folder cannot be removed as it is
    MakeFolder("E:\\full", kH | kS);
    MakeFile("E:\\full\\photo.jpg", kH, "photo");
    MakeFile("E:\\file.txt", kH | kRO, "text");
    const std::string folder = NewQuarantine(L"empty-folders");
    QuarantineFolder quarantine(folder);
    quarantine.BeginRun('E');
    EXPECT_TRUE(quarantine.RemoveEmptyFolder("E:\\empty"));
    EXPECT_FALSE(Exists("E:\\empty"));

    const uint32_t fullBefore = Attributes("E:\\full");
    EXPECT_FALSE(quarantine.RemoveEmptyFolder("E:\\full"));
    EXPECT_EQ(Attributes("E:\\full"), fullBefore);
    EXPECT_EQ(Attributes("E:\\full") & kCheckable, kH | kS | kDir);
    EXPECT_EQ(Read("E:\\full\\photo.jpg"), "photo");

    EXPECT_FALSE(quarantine.RemoveEmptyFolder("E:\\file.txt"));
    EXPECT_EQ(Read("E:\\file.txt"), "text");
    EXPECT_EQ(Attributes("E:\\file.txt") & kCheckable, kH | kRO);
    EXPECT_FALSE(quarantine.RemoveEmptyFolder("E:\\missing"));
    quarantine.EndRun();
    EXPECT_FALSE(Exists(folder)) << "removing a folder keeps nothing";

    // In a run that moved the folder's file, the record says where the folder went.
    MakeFolder("E:\\virus", kH | kS);
    MakeFile("E:\\virus\\x.vbs", kH, "script");
    quarantine.BeginRun('E');
    ASSERT_EQ(quarantine.QuarantineFile("E:\\virus\\x.vbs", "E:\\a.lnk"), QuarantineOutcome::Moved);
    EXPECT_TRUE(quarantine.RemoveEmptyFolder("E:\\virus"));
    quarantine.EndRun();
    EXPECT_FALSE(Exists("E:\\virus"));
    EXPECT_THAT(Read(OnlyRun(folder) + "\\record.txt"),
                HasSubstr("\tпапка\tE:\\virus\tудалена: после карантина в ней ничего не осталось\r\n"));
}

// What the folder writes, the reader reads back: the stick, every kind of item in its order, and
// the item each keep's Device log line names.
TEST(QuarantineFolder, TheRecordReadsBackAsWrittenWithTheStickItCameFrom) {
    EmptyDrive('E');
    MakeFile("E:\\a.lnk", kH, "shortcut");
    MakeFolder("E:\\hid", kH);
    MakeFile("E:\\hid\\x.vbs", kH, "script!");
    const std::string folder = NewQuarantine(L"read-back");
    QuarantineFolder quarantine(folder);
    EXPECT_FALSE(quarantine.LastRecorded());
    quarantine.BeginRun('E');
    ASSERT_TRUE(quarantine.KeepShortcut("E:\\a.lnk", 4096));
    const std::string run = OnlyRun(folder);
    const std::string runName = run.substr(run.rfind('\\') + 1);
    EXPECT_EQ(quarantine.LastRecorded(), (ItemRef{runName, 1}));
    ASSERT_EQ(quarantine.QuarantineFile("E:\\hid\\x.vbs", "E:\\a.lnk"), QuarantineOutcome::Moved);
    ASSERT_TRUE(quarantine.RemoveEmptyFolder("E:\\hid"));
    EXPECT_EQ(quarantine.LastRecorded(), (ItemRef{runName, 3}));
    ASSERT_TRUE(quarantine.EndRun());

    const RunRecord record = ReadRecord(Read(run + "\\record.txt"));
    EXPECT_THAT(record.problems, ::testing::IsEmpty());
    const std::optional<Volume> volume = QueryVolume('E');
    ASSERT_TRUE(volume) << "the test drive has a volume";
    EXPECT_EQ(record.volume, volume);
    EXPECT_EQ(record.volumeLetter, 'E');
    ASSERT_EQ(record.items.size(), 3u);
    EXPECT_EQ(record.items[0].kind, ItemKind::Shortcut);
    EXPECT_EQ(record.items[0].length, 8u);
    EXPECT_EQ(record.items[1].kind, ItemKind::File);
    EXPECT_EQ(record.items[1].payload, "payload-1.bin");
    EXPECT_EQ(record.items[1].length, 7u);
    EXPECT_EQ(record.items[2].kind, ItemKind::Folder);

    // The PC's run has no stick; its value reads back with its key, name, type and data.
    quarantine.BeginRun('\0');
    ASSERT_TRUE(quarantine.RecordStartupValue("HKLM", "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
                                              "v\tx", REG_SZ, "wscript \"C:\\x.vbs\""));
    quarantine.EndRun();
    std::string pcRun;
    for (const std::string& name : ListNames(folder))
        if (name.ends_with(" _")) pcRun = folder + "\\" + name;
    const RunRecord pc = ReadRecord(Read(pcRun + "\\record.txt"));
    EXPECT_FALSE(pc.volume);
    ASSERT_EQ(pc.items.size(), 1u);
    EXPECT_EQ(pc.items[0].hive, "HKLM");
    EXPECT_EQ(pc.items[0].key, "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_EQ(pc.items[0].valueName, "v?x");
    EXPECT_EQ(pc.items[0].data, "wscript \"C:\\x.vbs\"");
    EXPECT_EQ(quarantine.LastRecorded(), (ItemRef{pcRun.substr(pcRun.rfind('\\') + 1), 1}));
}

}  // namespace
}  // namespace zorvel::quarantine
