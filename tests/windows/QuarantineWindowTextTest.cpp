// The quarantine window's words: sizes as a person reads them, and what its boxes say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Language.h"
#include "windows/QuarantineWindowText.h"

namespace zorvel::windows {
namespace {

using quarantine::Destination;
using quarantine::ItemKind;
using quarantine::Outcome;

// Made field by field: GCC 12 warns of an uninitialised string in a braced temporary of these.
Destination MakeDestination(const std::string& run, int number, Destination::Check check, const std::string& text) {
    Destination destination;
    destination.ref = {run, number};
    destination.check = check;
    destination.text = text;
    return destination;
}

Outcome MakeOutcome(int number, bool done, const std::string& text) {
    Outcome outcome;
    outcome.ref = {"r", number};
    outcome.done = done;
    outcome.text = text;
    return outcome;
}

TEST(QuarantineWindowText, SizesRoundToTheUnitAPersonReads) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 байт"},
        {1023, "1023 байт"},
        {1024, "1,0 КБ"},
        {1536, "1,5 КБ"},
        {10 * 1024 - 52, "9,9 КБ"},
        {10 * 1024 - 51, "10 КБ"},  // 9.95 rounds up: no "10,0"
        {1024 * 1024 - 513, "1023 КБ"},
        {1024 * 1024 - 512, "1,0 МБ"},  // never "1024 КБ"
        {512 * 1024 * 1024, "512 МБ"},
        {uint64_t{5} << 30, "5,0 ГБ"},
        {uint64_t{1} << 62, "4294967296 ГБ"},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(QuarantineWindowText, InEnglishSizesTakeAPointAndOneByteIsOne) {
    SetProgramLanguage(Language::English);
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 bytes"}, {1, "1 byte"}, {1023, "1023 bytes"}, {1536, "1.5 KB"}, {10 * 1024, "10 KB"},
        {uint64_t{5} << 30, "5.0 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
    EXPECT_EQ(KindText(ItemKind::Shortcut), "shortcut");
    EXPECT_EQ(SummaryText(Action::Restore, {MakeOutcome(1, true, "Put back from the quarantine: E:\\x.vbs")}),
              "Put back: 1 of 1.\n\nPut back from the quarantine: E:\\x.vbs");
    SetProgramLanguage(Language::Russian);
    EXPECT_EQ(SizeText(1), "1 байт");
}

TEST(QuarantineWindowText, ValuesAndFoldersHaveNoSizeButAnEmptyFileHas) {
    EXPECT_EQ(SizeText(ItemKind::StartupValue, 0), "");
    EXPECT_EQ(SizeText(ItemKind::Folder, 0), "");
    EXPECT_EQ(SizeText(ItemKind::Moved, 0), "");
    EXPECT_EQ(SizeText(ItemKind::File, 0), "0 байт");
    EXPECT_EQ(SizeText(ItemKind::Shortcut, 2048), "2,0 КБ");
}

// The state column: the record's state, unless the look at the run found the item's bytes wanting;
// what keeps no bytes, or is deleted, is never judged by that look.
TEST(QuarantineWindowText, TheStateIsTheRecordsUnlessTheLookAtTheBytesFoundThemWanting) {
    using quarantine::ItemState;
    using quarantine::RunBytes;
    RunBytes damaged;
    damaged.damaged = {{7, "нет файла payload-7.bin"}};
    RunBytes gone;
    gone.unreadable = "проверки в карантине больше нет";
    const RunBytes fine;
    struct Case {
        ItemKind kind;
        ItemState state;
        const RunBytes* bytes;
        std::string text;
    };
    const Case cases[] = {
        {ItemKind::File, ItemState::Kept, nullptr, "в карантине"},
        {ItemKind::File, ItemState::Kept, &fine, "в карантине"},
        {ItemKind::File, ItemState::Kept, &damaged, "повреждён: нет файла payload-7.bin"},
        {ItemKind::Shortcut, ItemState::Restored, &damaged, "повреждён: нет файла payload-7.bin"},
        {ItemKind::Shortcut, ItemState::Restored, &fine, "возвращён: E:\\x.lnk"},
        {ItemKind::Shortcut, ItemState::Kept, &gone, "повреждён: проверки в карантине больше нет"},
        {ItemKind::File, ItemState::Deleted, &gone, "удалён"},
        {ItemKind::File, ItemState::Damaged, &fine, "повреждён: запись о нём не читается"},
        {ItemKind::Folder, ItemState::Kept, &gone, "папка вируса удалена с диска"},
        {ItemKind::StartupValue, ItemState::Kept, &damaged, "в карантине"},
        {ItemKind::Moved, ItemState::Kept, &gone, "перенесено на флешке в E:\\x.lnk"},
    };
    for (const Case& c : cases) {
        quarantine::Item item;
        item.number = 7;
        item.kind = c.kind;
        item.state = c.state;
        EXPECT_EQ(StateText(item, "E:\\x.lnk", c.bytes), c.text);
    }
}

TEST(QuarantineWindowText, EachStickToPlugInIsNamedOnceAndWhatCannotBeRestoredApart) {
    std::vector<Destination> notReady;
    notReady.push_back(MakeDestination("r", 1, Destination::Check::NoVolume, "Вставьте флешку «ФОТО» (E:)"));
    notReady.push_back(MakeDestination("r", 2, Destination::Check::NoVolume, "Вставьте флешку «ФОТО» (E:)"));
    notReady.push_back(MakeDestination("s", 1, Destination::Check::OtherVolume, "На месте E: сейчас другая флешка"));
    notReady.push_back(MakeDestination("s", 2, Destination::Check::Impossible, "Удалён навсегда"));
    const std::string text = NotInPlaceQuestion(notReady);
    const auto first = text.find("Вставьте флешку «ФОТО» (E:)");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("Вставьте флешку «ФОТО» (E:)", first + 1), std::string::npos) << "named twice: " << text;
    EXPECT_NE(text.find("сейчас другая флешка"), std::string::npos) << text;
    EXPECT_NE(text.find("Не вернуть совсем:\nУдалён навсегда"), std::string::npos) << text;
    EXPECT_NE(text.find("ничего не возвращено"), std::string::npos) << text;
    EXPECT_NE(text.find("в папку"), std::string::npos) << text;
}

TEST(QuarantineWindowText, TheSummaryCountsWhatWasDoneAndShowsTheFirstTenOutcomes) {
    EXPECT_EQ(SummaryText(Action::Restore, {}), "Возвращено: 0 из 0.");
    const std::vector<Outcome> two = {MakeOutcome(1, true, "Возвращён: E:\\a.txt (имя занято, записан как a (2).txt)"),
                                      MakeOutcome(2, false, "Нужны права администратора: HKLM\\…\\Run\\x")};
    EXPECT_EQ(SummaryText(Action::Restore, two),
              "Возвращено: 1 из 2.\n\nВозвращён: E:\\a.txt (имя занято, записан как a (2).txt)\n"
              "Нужны права администратора: HKLM\\…\\Run\\x");

    std::vector<Outcome> many;
    for (int i = 1; i <= 12; ++i) many.push_back(MakeOutcome(i, true, "удалён " + std::to_string(i)));
    const std::string text = SummaryText(Action::Delete, many);
    EXPECT_EQ(text.rfind("Удалено навсегда: 12 из 12.", 0), 0u) << text;
    EXPECT_NE(text.find("удалён 10\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("удалён 11"), std::string::npos) << text;
    EXPECT_NE(text.find("и ещё 2"), std::string::npos) << text;
}

TEST(QuarantineWindowText, TheProblemsLineNamesTheFirstAndCountsTheRest) {
    EXPECT_EQ(ProblemsLine({}).find("Не всё"), std::string::npos);
    EXPECT_EQ(ProblemsLine({"a"}), "Не всё в карантине удалось прочитать: a");
    EXPECT_EQ(ProblemsLine({"a", "b", "c"}), "Не всё в карантине удалось прочитать: a (и ещё 2)");
}

}  // namespace
}  // namespace zorvel::windows
