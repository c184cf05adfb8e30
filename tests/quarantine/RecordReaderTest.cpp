// The record read back as the hostile file it is: a good record, one cut short, junk, and the
// numbers of the items that restores and deletions name.
#include "quarantine/RecordReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "quarantine/RunItems.h"

namespace zorvel::quarantine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kHeader =
    "\xEF\xBB\xBF"
    "Карантин Зорвеля: что программа сняла с флешки или с компьютера.\r\n"
    "ярлык: байты ярлыка лежат в shortcuts.bin, начиная с байта \"смещение\", длиной \"длина\".\r\n\r\n";

std::string Line(const std::string& fields) { return "2026-12-17 23:21:19\t" + fields + "\r\n"; }

// A stick's run as the quarantine writes it now, and as it wrote it before volumes and lengths
// were kept.
const std::string kGood =
    kHeader + Line("том\tE:\\\tсерийный номер 1234-ABCD\tметка ФЛЕШКА 16") +
    Line("ярлык\tE:\\Документы.lnk\tshortcuts.bin\tсмещение 0\tдлина 1200") +
    Line("ярлык\tE:\\setup.lnk\tshortcuts.bin\tсмещение 1200\tдлина 800") +
    Line("файл\tE:\\hid\\x.vbs\tpayload-1.bin\tярлык E:\\Документы.lnk\tдлина 5000") +
    Line("файл\tE:\\hid\\x.vbs\tостался на диске: диск не дал его удалить") +
    Line("папка\tE:\\hid\tудалена: после карантина в ней ничего не осталось") +
    Line("автозапуск\tHKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\tvirus\tREG_EXPAND_SZ\t"
         "wscript \"%TEMP%\\x.vbs\"\tудалён; вернуть: reg add ...") +
    Line("возврат\t2\tE:\\setup.lnk") + Line("удаление\t1");

// A line is judged by its first 256 bytes and read whole after: a long line's fields come from all
// of it, and the line after it is split anew.
TEST(RecordReader, ALongLineIsReadWholeAndTheNextOnItsOwn) {
    const std::string longPath = "E:\\" + std::string(400, 'a') + ".vbs";
    const RunRecord run =
        ReadRecord(kHeader + Line("файл\t" + longPath + "\tpayload-7.bin\tярлык E:\\" + std::string(300, 'b') +
                                  ".lnk\tдлина 42") +
                   Line("ярлык\tE:\\x.lnk\tshortcuts.bin\tсмещение 5\tдлина 6") +
                   Line("ярлык\t" + longPath + ".lnk\tshortcuts.bin\tсмещение 11\tдлина 12"));
    EXPECT_THAT(run.problems, IsEmpty());
    ASSERT_EQ(run.items.size(), 3u);
    EXPECT_EQ(run.items[0].where, longPath);
    EXPECT_EQ(run.items[0].payload, "payload-7.bin");
    EXPECT_EQ(run.items[0].length, 42u);
    EXPECT_EQ(run.items[1].where, "E:\\x.lnk");
    EXPECT_EQ(run.items[1].offset, 5u);
    EXPECT_EQ(run.items[1].length, 6u);
    EXPECT_EQ(run.items[2].where, longPath + ".lnk");
    EXPECT_EQ(run.items[2].offset, 11u);
    EXPECT_EQ(run.items[2].length, 12u);
    for (const RecordedItem& item : run.items) EXPECT_TRUE(item.readable) << item.number;
}

// Only a file taken since the open was checked says so; the runs recorded before stay readable and
// are taken as unchecked.
TEST(RecordReader, TellsAFileTakenFromItsOwnPlaceFromOneRecordedBefore) {
    const RunRecord run = ReadRecord(kHeader + Line("файл\tE:\\a.vbs\tpayload-1.bin\tярлык E:\\a.lnk") +
                                     Line("файл\tE:\\b.vbs\tpayload-2.bin\tярлык E:\\a.lnk\tдлина 9") +
                                     Line("файл\tE:\\c.vbs\tpayload-3.bin\tярлык E:\\a.lnk\tдлина 9\tлежал на самом диске"));
    EXPECT_THAT(run.problems, IsEmpty());
    ASSERT_EQ(run.items.size(), 3u);
    EXPECT_FALSE(run.items[0].takenFromItsPlace);
    EXPECT_FALSE(run.items[1].takenFromItsPlace);
    EXPECT_TRUE(run.items[2].takenFromItsPlace);
    EXPECT_EQ(run.items[2].length, 9u);
}

// A PC file's line names the volume it lay on since that is kept; the older lines still read, and
// a volume field that is not one makes the line unreadable rather than a file of no volume.
TEST(RecordReader, APcFileNamesTheVolumeItLayOn) {
    const std::string head = "файл\tE:\\x.vbs\tpayload-1.bin\tзапускался из HKCU\\Run\\v\tдлина 9\tлежал на самом диске";
    const RunRecord run = ReadRecord(kHeader + Line(head + "\tтом 1234-ABCD") + Line(head) +
                                     Line(head + "\tтом 1234-ABC") + Line(head + "\tтом 1234-ABCD\tещё") +
                                     Line("файл\tE:\\x.vbs\tpayload-1.bin\tзапускался из v\tдлина 9\tтом 1234-ABCD"));
    ASSERT_EQ(run.items.size(), 5u);
    EXPECT_TRUE(run.items[0].readable);
    EXPECT_EQ(run.items[0].volumeSerial, 0x1234ABCDu);
    EXPECT_TRUE(run.items[0].takenFromItsPlace);
    EXPECT_TRUE(run.items[1].readable);
    EXPECT_EQ(run.items[1].volumeSerial, std::nullopt);
    for (size_t i = 2; i < 5; ++i) EXPECT_FALSE(run.items[i].readable) << i;
}

// One program taken out of the list of the Windows key's Load value: its line names that program
// alone and says so, so that it goes back into the list and not over it.
TEST(RecordReader, AProgramTakenOutOfAListIsToldFromAWholeValue) {
    const std::string key = "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    const RunRecord run = ReadRecord(
        kHeader + Line("автозапуск\t" + key + "\tLoad\tREG_SZ\tC:\\x\\x.exe\t" + std::string(kListPartRemoved)) +
        Line("автозапуск\t" + key + "\tLoad\tREG_SZ\tC:\\x\\x.exe\tубрана"));
    ASSERT_EQ(run.items.size(), 2u);
    EXPECT_TRUE(run.items[0].readable);
    EXPECT_TRUE(run.items[0].listPart);
    EXPECT_EQ(run.items[0].data, "C:\\x\\x.exe");
    EXPECT_EQ(run.items[0].valueName, "Load");
    EXPECT_FALSE(run.items[1].readable);
    EXPECT_FALSE(ReadRecord(kGood).items[4].listPart);
}

TEST(RecordReader, ReadsEveryLineFormAndNumbersTheItemsInOrder) {
    const RunRecord run = ReadRecord(kGood);
    EXPECT_THAT(run.problems, IsEmpty());
    ASSERT_TRUE(run.volume);
    EXPECT_EQ(run.volume->serial, 0x1234ABCDu);
    EXPECT_EQ(run.volume->label, "ФЛЕШКА 16");
    EXPECT_EQ(run.volumeLetter, 'E');
    ASSERT_EQ(run.items.size(), 5u) << "the note that a file stayed on the drive is no item";

    const RecordedItem& shortcut = run.items[1];
    EXPECT_EQ(shortcut.number, 2);
    EXPECT_EQ(shortcut.kind, ItemKind::Shortcut);
    EXPECT_EQ(shortcut.where, "E:\\setup.lnk");
    EXPECT_EQ(shortcut.offset, 1200u);
    EXPECT_EQ(shortcut.length, 800u);
    EXPECT_THAT(shortcut.restoredTo, ElementsAre("E:\\setup.lnk"));
    EXPECT_TRUE(run.items[0].deleted);
    EXPECT_FALSE(shortcut.deleted);

    const RecordedItem& file = run.items[2];
    EXPECT_EQ(file.kind, ItemKind::File);
    EXPECT_EQ(file.payload, "payload-1.bin");
    EXPECT_EQ(file.length, 5000u);
    EXPECT_EQ(file.when, "2026-12-17 23:21:19");
    EXPECT_EQ(run.items[3].kind, ItemKind::Folder);

    const RecordedItem& value = run.items[4];
    EXPECT_EQ(value.kind, ItemKind::StartupValue);
    EXPECT_EQ(value.hive, "HKCU");
    EXPECT_EQ(value.key, "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_EQ(value.valueName, "virus");
    EXPECT_EQ(value.valueType, 2u);
    EXPECT_EQ(value.data, "wscript \"%TEMP%\\x.vbs\"");
    EXPECT_EQ(value.where, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\virus");
    for (const RecordedItem& item : run.items) EXPECT_TRUE(item.readable) << item.number;
}

// A task's definition goes into one field and comes back byte for byte: its line breaks, tabs and
// percent signs included. A line whose escapes are broken is a damaged item that keeps its number,
// and a kind this reader does not know is a damaged line, not an item.
TEST(RecordReader, AScheduledTaskComesBackWithItsWholeDefinition) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task>\r\n\t<Exec><Command>%windir%\\"
                            "system32\\wscript.exe</Command><Arguments>\"C:\\Пользователи\\x.vbs\"</Arguments></Exec>"
                            "\r\n</Task>\x01";
    const RunRecord run = ReadRecord(kHeader + Line(TaskLine("\\Microsoft\\Обновление", xml)) +
                                     Line("задание\t\\x\t<Task>%0\tудалено из планировщика") +
                                     Line("ярлык-нового-вида\tE:\\x\tчто-то") + Line("удаление\t2"));
    ASSERT_EQ(run.items.size(), 2u);
    EXPECT_EQ(run.items[0].kind, ItemKind::ScheduledTask);
    EXPECT_TRUE(run.items[0].readable);
    EXPECT_EQ(run.items[0].where, "\\Microsoft\\Обновление");
    EXPECT_EQ(run.items[0].data, xml);
    EXPECT_FALSE(run.items[1].readable);
    EXPECT_TRUE(run.items[1].deleted);
    EXPECT_THAT(run.problems, ElementsAre("строка 5 записи не читается", "строка 6 записи не читается"));
}

TEST(RecordReader, AnOlderRecordHasNoVolumeAndNoFileLength) {
    const RunRecord run =
        ReadRecord(kHeader + Line("файл\tE:\\x.vbs\tpayload-1.bin\tярлык E:\\a.lnk") + Line("ярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 3"));
    EXPECT_THAT(run.problems, IsEmpty());
    EXPECT_FALSE(run.volume);
    ASSERT_EQ(run.items.size(), 2u);
    EXPECT_FALSE(run.items[0].length);
    EXPECT_TRUE(run.items[0].readable);
}

// Whatever the damage, the items that can be read are listed, every item line keeps its number,
// and the problems say what is wrong.
TEST(RecordReader, ADamagedRecordListsWhatCanBeRead) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<bool> readable;  // the items' readability, in number order
        const char* problem;         // part of the first problem; "" for none
    };
    const std::string shortcut = Line("ярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 3");
    const std::string file = Line("файл\tE:\\x.vbs\tpayload-1.bin\tярлык E:\\a.lnk\tдлина 9");
    const std::vector<Case> cases = {
        {"cut inside the last line", kHeader + shortcut + file.substr(0, file.size() - 6), {true, false}, "обрывается"},
        {"cut inside a number", kHeader + shortcut + file.substr(0, file.size() - 3), {true, false}, "обрывается"},
        {"cut inside the header", kHeader.substr(0, 40), {}, "обрывается"},
        {"a field too many", kHeader + Line("ярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 3\tx") + file,
         {false, true}, "строка 4 записи не читается"},
        {"a number that is no number", kHeader + Line("ярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение -1\tдлина 3") + file,
         {false, true}, "не читается"},
        {"a number too large", kHeader + Line("ярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 99999999999999999999\tдлина 3") + file,
         {false, true}, "не читается"},
        {"a payload name that leaves the folder",
         kHeader + Line("файл\tE:\\x.vbs\tpayload-1.bin\\..\\..\\secret\tярлык E:\\a.lnk") + shortcut, {false, true},
         "не читается"},
        {"a file's last field that is not the mark of its place",
         kHeader + Line("файл\tE:\\x.vbs\tpayload-1.bin\tярлык E:\\a.lnk\tдлина 9\tлежал где-то") + shortcut,
         {false, true}, "не читается"},
        {"a payload name of another shape", kHeader + Line("файл\tE:\\x.vbs\tpayload-01.bin\tярлык E:\\a.lnk") + shortcut,
         {false, true}, "не читается"},
        {"an unknown value type",
         kHeader + Line("автозапуск\tHKCU\\Run\tv\tREG_BINARY\t00\tудалён; вернуть: x") + shortcut, {false, true},
         "не читается"},
        {"an unknown kind of line", kHeader + Line("вирус\tE:\\x") + shortcut, {true}, "не читается"},
        {"junk without times", std::string(5000, '\x01') + "\n\xFF\xFE\t\t\t\n" + shortcut, {true}, ""},
        {"lines with bare \\n and no \\r", "2026-12-17 23:21:19\tярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 3\n",
         {true}, ""},
        {"a restore of an item not there", kHeader + shortcut + Line("возврат\t2\tE:\\a.lnk") + Line("удаление\t0"),
         {true}, "строка 5 записи не читается"},
        {"a time of another shape", kHeader + "2026-12-17 23:21\tярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 3\r\n" + file,
         {true}, ""},
        {"a volume line of another shape", kHeader + Line("том\tE:\tсерийный номер 1234\tметка ") + shortcut, {true},
         "не читается"},
    };
    for (const Case& c : cases) {
        const RunRecord run = ReadRecord(c.text);
        std::vector<bool> readable;
        for (size_t i = 0; i < run.items.size(); ++i) {
            readable.push_back(run.items[i].readable);
            EXPECT_EQ(run.items[i].number, static_cast<int>(i) + 1) << c.what;
        }
        EXPECT_EQ(readable, c.readable) << c.what;
        if (*c.problem == '\0') {
            EXPECT_THAT(run.problems, IsEmpty()) << c.what;
        } else {
            ASSERT_FALSE(run.problems.empty()) << c.what;
            EXPECT_THAT(run.problems[0], HasSubstr(c.problem)) << c.what;
        }
    }
}

TEST(RecordReader, StopsAtItsLimits) {
    const std::string shortcut = Line("ярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 3");
    std::string many = kHeader;
    for (int i = 0; i < 50; ++i) many += shortcut;

    struct Case {
        const char* what;
        std::string text;
        RecordLimits limits;
        size_t items;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"items", many, {.items = 10}, 10, "больше 10 предметов"},
        {"lines", many, {.lines = 13}, 10, "больше 13 строк"},
        {"bytes: the line cut by the limit is not read", many, {.bytes = kHeader.size() + shortcut.size() * 7 + 10}, 7,
         "прочитано только её начало"},
        {"a line too long is damaged, the next is read",
         kHeader + Line("ярлык\tE:\\" + std::string(300, 'a') + "\tshortcuts.bin\tсмещение 0\tдлина 3") + shortcut,
         {.lineBytes = 200}, 2, "слишком длинная"},
    };
    for (const Case& c : cases) {
        const RunRecord run = ReadRecord(c.text, false, c.limits);
        EXPECT_EQ(run.items.size(), c.items) << c.what;
        ASSERT_FALSE(run.problems.empty()) << c.what;
        EXPECT_THAT(run.problems.back(), HasSubstr(c.problem)) << c.what;
    }
    // A file longer than what was read of it.
    const RunRecord cut = ReadRecord(many.substr(0, kHeader.size() + shortcut.size() * 3 + 5), true);
    EXPECT_EQ(cut.items.size(), 3u);
    ASSERT_EQ(cut.problems.size(), 1u);
    EXPECT_THAT(cut.problems[0], HasSubstr("только её начало"));
}

// A row's state comes from the record alone; whether its bytes are all there is a look at the
// run's folder of its own, which leaves what the record already says (deleted, unreadable) alone.
TEST(RunItems, RowsTakeTheRecordsStatesAndALookAtTheFolderFindsTheMissingBytes) {
    const RunRecord run = ReadRecord(kGood);
    Listing listing;
    listing.items.resize(1);  // a row of an earlier run stays first
    AppendItems(7, run, listing);
    const std::vector<Item>& items = listing.items;
    ASSERT_EQ(items.size(), 6u);
    using S = ItemState;
    const std::vector<std::tuple<int, S, std::optional<uint64_t>>> rows = {
        {5, S::Kept, 0}, {4, S::Kept, 0}, {3, S::Kept, 5000}, {2, S::Restored, 800}, {1, S::Deleted, 1200}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Item& item = items[i + 1];
        EXPECT_EQ(std::tie(item.run, item.number, item.state, item.size),
                  std::tuple(7u, std::get<0>(rows[i]), std::get<1>(rows[i]), std::get<2>(rows[i])))
            << "row " << i;
    }
    EXPECT_EQ(listing.Text(items[4].restoredTo), "E:\\setup.lnk");
    EXPECT_EQ(listing.Text(items[3].where), "E:\\hid\\x.vbs");
    EXPECT_EQ(listing.Text(items[3].when), "2026-12-17 23:21:19");
    EXPECT_EQ(listing.Text(items[5].where), "E:\\Документы.lnk");
    EXPECT_EQ(listing.Text(items[5].when), "2026-12-17 23:21:19");
    EXPECT_EQ(listing.texts.size(), TextBytes(run) - 4 * 19) << "one time for the rows of one second";

    struct Case {
        const char* what;
        RunFiles files;
        std::map<int, std::string> damaged;
    };
    const std::vector<Case> cases = {
        {"all there", {{"shortcuts.bin", 2000}, {"payload-1.bin", 5000}}, {}},
        {"payload short", {{"shortcuts.bin", 2000}, {"payload-1.bin", 4999}}, {{3, "файл payload-1.bin другого размера"}}},
        {"payload missing, shortcuts cut", {{"shortcuts.bin", 1999}},
         {{2, "shortcuts.bin короче записанного"}, {3, "нет файла payload-1.bin"}}},
        {"no shortcuts.bin", {{"payload-1.bin", 5000}}, {{2, "нет файла shortcuts.bin"}}},
    };
    for (const Case& c : cases) {
        const RunBytes bytes = CheckRunBytes(run, c.files);
        EXPECT_EQ(bytes.damaged, c.damaged) << c.what;
        EXPECT_TRUE(bytes.unreadable.empty()) << c.what;
        EXPECT_TRUE(bytes.sizes.empty()) << c.what << ": every length is recorded";
    }
}

// A run recorded before lengths were kept: its files' sizes come from the folder, and only then.
TEST(RunItems, AFileWithoutARecordedLengthHasItsSizeFromTheFolder) {
    const RunRecord run = ReadRecord(kHeader + Line("файл\tE:\\x.vbs\tpayload-1.bin\tярлык E:\\x.lnk") +
                                     Line("файл\tE:\\y.vbs\tpayload-2.bin\tярлык E:\\y.lnk") + Line("файл\tобрыв"));
    ASSERT_EQ(run.items.size(), 3u);
    Listing listing;
    AppendItems(0, run, listing);
    const std::vector<Item>& items = listing.items;
    EXPECT_EQ(items[2].size, std::nullopt) << "known only from the folder";
    EXPECT_EQ(items[0].state, ItemState::Damaged) << "the line that cannot be read";
    EXPECT_EQ(items[0].size, 0u);
    const RunBytes bytes = CheckRunBytes(run, {{"payload-1.bin", 4321}});
    EXPECT_EQ(bytes.sizes, (std::map<int, uint64_t>{{1, 4321}, {2, 0}}));
    EXPECT_EQ(bytes.damaged, (std::map<int, std::string>{{2, "нет файла payload-2.bin"}})) << "nothing of the unreadable line";
}

}  // namespace
}  // namespace zorvel::quarantine

namespace zorvel::quarantine {
namespace {

// A move is no item: the items around it keep the numbers an older reader gives them, and the
// restores and deletions after it name the same items. Its row comes with the run's rows.
TEST(RunItems, MovesOnTheStickAreRowsOfTheirOwnAndTakeNoNumber) {
    const std::string folder = "E:\\\u00A0";
    const RunRecord run = ReadRecord(
        kHeader + Line("файл\tE:\\~$WQ.FAT32\tpayload-1.bin\tярлык E:\\ФЛЕШКА.lnk\tдлина 10") +
        Line("перенос\t" + folder + "\\notes.txt\tE:\\notes (2).txt") + Line("перенос\t" + folder + "\\Фото\tE:\\Фото") +
        Line("папка\t" + folder + "\tудалена: после карантина в ней ничего не осталось") + Line("удаление\t2") +
        Line("перенос\tE:\\x") + Line("перенос\t\tE:\\y"));
    ASSERT_EQ(run.items.size(), 2u);
    EXPECT_EQ(run.items[1].kind, ItemKind::Folder);
    EXPECT_TRUE(run.items[1].deleted) << "the deletion names the folder, as an older reader reads it";
    ASSERT_EQ(run.moves.size(), 2u);
    EXPECT_EQ(run.moves[1].from, folder + "\\Фото");
    EXPECT_EQ(run.moves[1].to, "E:\\Фото");
    EXPECT_THAT(run.problems, ElementsAre("строка 9 записи не читается", "строка 10 записи не читается"));

    Listing listing;
    AppendItems(0, run, listing);
    ASSERT_EQ(listing.items.size(), 4u);
    EXPECT_EQ(listing.items[0].kind, ItemKind::Moved);
    EXPECT_EQ(listing.items[0].number, -2);
    EXPECT_EQ(listing.Text(listing.items[0].where), folder + "\\Фото");
    EXPECT_EQ(listing.Text(listing.items[1].restoredTo), "E:\\notes (2).txt");
    EXPECT_EQ(listing.items[1].number, -1);
    EXPECT_EQ(listing.items[2].number, 2);
    EXPECT_EQ(listing.texts.size(), TextBytes(run) - 3 * 19) << "one time for the rows of one second";
    EXPECT_EQ(MoveLine(folder + "\\a\tb", "E:\\a\nb"), "перенос\t" + folder + "\\a?b\tE:\\a?b");
}

}  // namespace
}  // namespace zorvel::quarantine
