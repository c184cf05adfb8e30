// Where an item may go back to, decided before anything is written.
#include "quarantine/RestoreDecisions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace zorvel::quarantine {
namespace {

using ::testing::HasSubstr;
using Check = Destination::Check;

RecordedItem FileItem(const std::string& where) {
    RecordedItem item;
    item.number = 1;
    item.kind = ItemKind::File;
    item.where = where;
    item.payload = "payload-1.bin";
    return item;
}

TEST(RestoreDecisions, AStickItemGoesBackOnlyToTheSameStick) {
    const Volume stick{0x1234ABCD, "ФЛЕШКА"};
    RunRecord run;
    run.volume = stick;
    run.volumeLetter = 'E';
    RunRecord older;  // recorded before the volume was kept

    struct Case {
        const char* what;
        const RunRecord* run;
        std::optional<Volume> now;
        Check check;
        const char* text;
    };
    const Case cases[] = {
        {"the same stick", &run, stick, Check::Ready, "вернётся в E:\\x.vbs"},
        {"another serial", &run, Volume{0x1234ABCE, "ФЛЕШКА"}, Check::OtherVolume,
         "вставьте флешку «ФЛЕШКА» (серийный номер 1234-ABCD) как диск E:"},
        {"another label", &run, Volume{0x1234ABCD, "ДРУГАЯ"}, Check::OtherVolume, "сейчас другой («ДРУГАЯ»"},
        {"no volume", &run, std::nullopt, Check::NoVolume, "диска E: сейчас нет: вставьте флешку «ФЛЕШКА»"},
        {"an older run cannot be verified", &older, stick, Check::OtherVolume, "только в папку"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(CheckItem(FileItem("E:\\x.vbs"), *c.run, 'E', true, c.now, text), c.check) << c.what;
        EXPECT_THAT(text, HasSubstr(c.text)) << c.what;
    }
}

// A file the PC's search took from a letter: back onto the volume it lay on, whatever letter holds
// it now; one recorded before volumes were kept, only onto a fixed disk.
TEST(RestoreDecisions, APcFileGoesBackOnlyOntoTheVolumeItLayOn) {
    constexpr uint32_t kRemovable = 2, kFixed = 3, kRemote = 4, kCdRom = 5, kNoRootDir = 1;
    RecordedItem recorded = FileItem("E:\\x.vbs");
    recorded.volumeSerial = 0x1234ABCD;
    const RecordedItem older = FileItem("E:\\x.vbs");
    RecordedItem startupValue;
    startupValue.kind = ItemKind::StartupValue;
    startupValue.hive = "HKCU";
    startupValue.key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    startupValue.where = startupValue.hive + "\\" + startupValue.key + "\\v";

    struct Case {
        const char* what;
        const RecordedItem* item;
        PcDriveNow now;
        Check check;
        const char* text;
    };
    const Case cases[] = {
        {"the same stick", &recorded, {kRemovable, 0x1234ABCD}, Check::Ready, "вернётся в E:\\x.vbs"},
        {"the same fixed disk", &recorded, {kFixed, 0x1234ABCD}, Check::Ready, "вернётся в E:\\x.vbs"},
        {"another stick", &recorded, {kRemovable, 0x1234ABCE}, Check::OtherVolume,
         "диск E: сейчас другой (серийный номер 1234-ABCE): вставьте диск с серийным номером 1234-ABCD как диск E:"},
        {"a fixed disk in its letter", &recorded, {kFixed, 7}, Check::OtherVolume, "сейчас другой"},
        {"a card reader with no card", &recorded, {kRemovable, std::nullopt}, Check::NoVolume,
         "диска E: сейчас нет: вставьте диск с серийным номером 1234-ABCD"},
        {"no drive", &recorded, {kNoRootDir, std::nullopt}, Check::NoVolume, "вставьте диск с серийным номером 1234-ABCD"},
        {"a network drive", &recorded, {kRemote, 0x1234ABCD}, Check::OtherVolume, "теперь сетевой"},
        {"older, on a fixed disk", &older, {kFixed, 7}, Check::Ready, "вернётся в E:\\x.vbs"},
        {"older, on a stick", &older, {kRemovable, 7}, Check::OtherVolume, "не запомнила, а диск съёмный: можно вернуть только в папку"},
        {"older, on a disc", &older, {kCdRom, 7}, Check::OtherVolume, "только в папку"},
        {"older, no drive", &older, {kNoRootDir, std::nullopt}, Check::NoVolume, "диска E: сейчас нет: можно вернуть только в папку"},
        {"a start-up value has no drive", &startupValue, {kNoRootDir, std::nullopt}, Check::Ready, "вернётся в HKCU"},
    };
    for (const Case& c : cases) {
        std::string text;
        const Check found = CheckItem(*c.item, RunRecord{}, '\0', true, std::nullopt, text);
        ASSERT_EQ(found, Check::Ready) << c.what << ": " << text;
        EXPECT_EQ(CheckPcDrive(*c.item, c.now, found, text), c.check) << c.what;
        EXPECT_THAT(text, HasSubstr(c.text)) << c.what;
    }
    std::string text = "удалён из карантина";
    EXPECT_EQ(CheckPcDrive(recorded, {kRemovable, 1}, Check::Impossible, text), Check::Impossible);
    EXPECT_EQ(text, "удалён из карантина") << "what CheckItem said stands";
}

TEST(RestoreDecisions, WhatCannotGoBackToItsPlace) {
    RunRecord run;
    run.volume = Volume{1, ""};
    run.volumeLetter = 'E';
    const std::optional<Volume> now = Volume{1, ""};
    RecordedItem deleted = FileItem("E:\\x.vbs");
    deleted.deleted = true;
    RecordedItem folder = FileItem("E:\\hid");
    folder.kind = ItemKind::Folder;
    RecordedItem value;
    value.kind = ItemKind::StartupValue;
    value.hive = "HKCU";
    value.key = "Software\\Classes\\exefile\\shell\\open\\command";

    const auto task = [](const std::string& path) {
        RecordedItem item;
        item.kind = ItemKind::ScheduledTask;
        item.where = path;
        item.data = "<Task/>";
        return item;
    };
    RecordedItem damagedTask = task("\\Microsoft\\Update");
    damagedTask.readable = false;
    damagedTask.data.clear();

    struct Case {
        const char* what;
        RecordedItem item;
        bool bytesThere;
        Check check;
    };
    const Case cases[] = {
        {"deleted", deleted, true, Check::Impossible},
        {"bytes missing", FileItem("E:\\x.vbs"), false, Check::Impossible},
        {"a folder", folder, true, Check::Impossible},
        {"a value outside the start-up keys", value, true, Check::Impossible},
        {"a path that leaves the drive: only into a folder", FileItem("E:\\..\\Windows\\x.dll"), true, Check::OtherVolume},
        {"a path on another drive", FileItem("C:\\x.vbs"), true, Check::OtherVolume},
        {"a task goes back to the scheduler", task("\\Microsoft\\Update"), true, Check::Ready},
        {"a task path that climbs", task("\\Microsoft\\..\\Update"), true, Check::Impossible},
        {"a task path that is no path", task("C:\\Windows\\Tasks\\x"), true, Check::Impossible},
        {"a task whose line could not be read", damagedTask, true, Check::Impossible},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(CheckItem(c.item, run, 'E', c.bytesThere, now, text), c.check) << c.what;
        EXPECT_FALSE(text.empty()) << c.what;
    }
    // The PC's items need no volume.
    std::string text;
    EXPECT_EQ(CheckItem(FileItem("C:\\Users\\u\\x.vbs"), RunRecord{}, '\0', true, std::nullopt, text), Check::Ready);
    value.key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    EXPECT_EQ(CheckItem(value, RunRecord{}, '\0', true, std::nullopt, text), Check::Ready);
}

TEST(RestoreDecisions, ATakenNameGetsASuffixBesideIt) {
    struct Case {
        const char* name;
        int attempt;
        const char* beside;
    };
    const Case cases[] = {
        {"x.vbs", 1, "x.vbs"},
        {"x.vbs", 2, "x (из карантина).vbs"},
        {"x.vbs", 3, "x (из карантина 2).vbs"},
        {"archive.tar.gz", 2, "archive.tar (из карантина).gz"},
        {"README", 2, "README (из карантина)"},
        {".hidden", 2, ".hidden (из карантина)"},
        {"Документы.lnk", 4, "Документы (из карантина 3).lnk"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameBeside(c.name, c.attempt), c.beside) << c.name << " " << c.attempt;
    EXPECT_EQ(PlaceInFolder("D:\\Возвращено", "E:\\hid\\x.vbs"), "D:\\Возвращено\\x.vbs");
    EXPECT_EQ(PlaceInFolder("D:\\", "E:\\x.vbs"), "D:\\x.vbs");
}

}  // namespace
}  // namespace zorvel::quarantine
