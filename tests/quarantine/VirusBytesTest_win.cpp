// The virus's known bytes read from a quarantine that the real QuarantineFolder wrote, compared
// with a stick's files hashed through checked handles, and forgotten once the user puts the file
// back through the real service.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/Sha256_win.h"
#include "core/Utf16.h"
#include "drive/DriveBytes_win.h"
#include "quarantine/QuarantineFolder_win.h"
#include "quarantine/QuarantinedRuns_win.h"
#include "quarantine/VirusBytes.h"
#include "quarantine/Win32Quarantine_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::quarantine {
namespace {

using namespace zorvel::testing;

const std::string kWorm = "MZ the folder worm's bytes";
const std::string kUsers = "MZ the user's program here";  // the same length

TEST(QuarantineVirusBytesWin, KnownOnceKeptForgottenOncePutBack) {
    EmptyDrive('E');
    MakeFolder("E:\\Фото", FILE_ATTRIBUTE_HIDDEN);
    MakeFile("E:\\Фото.exe", 0, kWorm);
    const std::string quarantine = Narrow(MakeScratchFolder(L"VirusBytes")) + "\\quarantine";
    Win32QuarantinedRuns runs(quarantine);
    QuarantineVirusBytes known(runs);
    known.Refresh();
    EXPECT_FALSE(known.HasSize(kWorm.size())) << "no quarantine yet";

    QuarantineFolder folder(quarantine);
    folder.BeginRun('E');
    ASSERT_EQ(folder.QuarantineFile("E:\\Фото.exe", "нет"), cure::QuarantineOutcome::Moved);
    ASSERT_TRUE(folder.EndRun());
    const ItemRef kept = *folder.LastRecorded();

    // The next stick: the same bytes under another name, and a program of the same size.
    EmptyDrive('F');
    MakeFile("F:\\Учёба.exe", 0, kWorm);
    MakeFile("F:\\Игра.exe", 0, kUsers);
    drive::Win32DriveBytes stick;
    const std::optional<drive::FileBytes> twin = stick.Read("F:\\Учёба.exe");
    const std::optional<drive::FileBytes> game = stick.Read("F:\\Игра.exe");
    ASSERT_TRUE(twin && game);
    EXPECT_EQ(twin->size, kWorm.size());
    known.Refresh();
    EXPECT_TRUE(known.HasSize(kWorm.size()));
    EXPECT_TRUE(known.Has(*twin));
    EXPECT_FALSE(known.Has(*game));

    // Put back (not marked as the user's): the bytes are the user's now.
    Win32Quarantine service(quarantine);
    ASSERT_TRUE(service.Restore({kept}, Narrow(MakeScratchFolder(L"VirusBytesBack")), false)[0].done);
    known.RunChanged(kept.run);
    known.Refresh();
    EXPECT_FALSE(known.Has(*twin));
}

// Each kept file's size and hash lie beside it from the moment it is kept; a run an older version
// made gets them the first time it is read, and a damaged line is made again, never trusted.
TEST(QuarantineVirusBytesWin, HashesAreKeptWithTheRunAndMadeOnceForARunWithout) {
    EmptyDrive('E');
    MakeFolder("E:\\Фото", FILE_ATTRIBUTE_HIDDEN);
    MakeFile("E:\\Фото.exe", 0, kWorm);
    const std::string quarantine = Narrow(MakeScratchFolder(L"VirusHashes")) + "\\quarantine";
    QuarantineFolder folder(quarantine);
    folder.BeginRun('E');
    ASSERT_EQ(folder.QuarantineFile("E:\\Фото.exe", "нет"), cure::QuarantineOutcome::Moved);
    ASSERT_TRUE(folder.EndRun());
    const std::string run = folder.LastRecorded()->run;
    const std::wstring hashes = Widen(quarantine + "\\" + run + "\\hashes.txt");
    const std::string written = ReadFileBytes(hashes);
    const std::string line = "payload-1.bin\t" + std::to_string(kWorm.size()) + "\t" + *Sha256OfBytes(kWorm) + "\r\n";
    EXPECT_TRUE(written.ends_with(line)) << written;

    Win32QuarantinedRuns runs(quarantine);
    for (const std::string& before : {std::string(), std::string("payload-1.bin\t26\tcut sh")}) {
        WriteFileBytes(hashes, before);
        const std::vector<VirusCopy> copies = runs.CopiesIn(run);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].sha256, Sha256OfBytes(kWorm));
        EXPECT_TRUE(ReadFileBytes(hashes).ends_with(line)) << "made again after: " << before;
    }

    // A payload changed since its hash was kept: its kept hash no longer makes it the virus's.
    WriteFileBytes(Widen(quarantine + "\\" + run + "\\payload-1.bin"), kUsers);
    QuarantineVirusBytes known(runs);
    known.Refresh();
    EXPECT_FALSE(known.Has({kWorm.size(), *Sha256OfBytes(kWorm)}));
    EXPECT_TRUE(known.Has({kUsers.size(), *Sha256OfBytes(kUsers)}));
}

}  // namespace
}  // namespace zorvel::quarantine
