#include "core/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvel {
namespace {

constexpr Language kLanguages[] = {Language::Russian, Language::English};

std::map<int, std::string_view> ByNumber(Language language) {
    std::map<int, std::string_view> texts;
    for (const TextEntry& entry : TextTable(language)) {
        const bool first = texts.emplace(static_cast<int>(entry.id), entry.text).second;
        EXPECT_TRUE(first) << "text " << static_cast<int>(entry.id) << " twice in " << KeyOfLanguage(language);
    }
    return texts;
}

// The words of a text: runs of letters, the Latin and the Cyrillic ones told apart by their bytes.
std::vector<std::string> LatinWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool HasCyrillic(std::string_view text) {
    // U+0400..U+04FF are the UTF-8 lead bytes 0xD0..0xD3.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0xD0 && byte <= 0xD3;
    });
}

TEST(TextTables, EveryLanguageSpellsEveryTextOnce) {
    for (const Language language : kLanguages) {
        const auto texts = ByNumber(language);
        for (int id = 0; id < static_cast<int>(TextId::Count); ++id) {
            EXPECT_TRUE(texts.contains(id)) << "text " << id << " missing in " << KeyOfLanguage(language);
        }
    }
}

TEST(TextTables, EachTextHasTheSamePlaceholdersInEveryLanguage) {
    const auto russian = ByNumber(Language::Russian);
    const auto english = ByNumber(Language::English);
    for (const auto& [id, text] : russian) {
        if (!english.contains(id)) continue;  // the test above names it
        // English may put the parts in another order, but takes each one, once.
        std::string inRussian = PlaceholdersOf(text);
        std::string inEnglish = PlaceholdersOf(english.at(id));
        std::sort(inRussian.begin(), inRussian.end());
        std::sort(inEnglish.begin(), inEnglish.end());
        EXPECT_EQ(inRussian, inEnglish) << "text " << id << ": \"" << text << "\" / \"" << english.at(id) << "\"";
        for (size_t i = 0; i < inRussian.size(); ++i) {
            EXPECT_EQ(inRussian[i], static_cast<char>('1' + i)) << "text " << id << " skips or repeats a part: " << text;
        }
    }
}

// A box's lines are laid out by the text: both languages break them alike.
TEST(TextTables, EachTextBreaksItsLinesAlikeInEveryLanguage) {
    const auto russian = ByNumber(Language::Russian);
    const auto english = ByNumber(Language::English);
    for (const auto& [id, text] : russian) {
        if (!english.contains(id)) continue;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(english.at(id).begin(), english.at(id).end(), '\n'))
            << "text " << id << ": \"" << text << "\" / \"" << english.at(id) << "\"";
    }
}

TEST(TextTables, NoWordOfTheOtherLanguage) {
    for (const TextEntry& entry : TextTable(Language::English)) {
        EXPECT_FALSE(HasCyrillic(entry.text)) << entry.text;
    }
    // Russian texts name files, the system and its parts by their own names; the error texts of the
    // form layer and the settings' save have always been English.
    const std::set<std::string> names = {"Windows", "CD", "DVD", "record", "txt", "shortcuts", "bin", "HKCU",
                                         "HKLM", "Run", "RunOnce", "Load", "Kalmet", "Info", "E", "x"};
    const std::set<TextId> alwaysEnglish = {TextId::UnableToWrite, TextId::IconOperationError, TextId::UnexpectedError,
                                            TextId::PictureNotAnIcon, TextId::ResourceNotFound, TextId::PictureNotValid};
    for (const TextEntry& entry : TextTable(Language::Russian)) {
        if (alwaysEnglish.contains(entry.id)) continue;
        for (const std::string& word : LatinWords(entry.text)) EXPECT_TRUE(names.contains(word)) << word << " in " << entry.text;
    }
}

TEST(TextLookup, PartsTakeTheirPlacesInTheChosenLanguage) {
    EXPECT_EQ(TextIn(Language::Russian, TextId::ShortcutTooDeep, {"64", "E:\\a.vbs"}),
              ":Ярлык запускает файл глубже 64 папок, он не проверяется и оставлен на диске: E:\\a.vbs");
    EXPECT_EQ(TextIn(Language::English, TextId::SummaryRestored, {"2", "3"}), "Put back: 2 of 3.");
    EXPECT_EQ(TextIn(Language::English, TextId::DriveAdded), ":Logical drive added.");
    // A part that holds braces is put in as it is, never read as a placeholder.
    EXPECT_EQ(TextIn(Language::English, TextId::Quarantined, {"E:\\{2}.vbs"}), ":Quarantined: E:\\{2}.vbs");
    EXPECT_THROW(TextIn(Language::Russian, TextId::ShortcutTooDeep, {"64"}), std::logic_error);

    const Language before = ProgramLanguage();
    SetProgramLanguage(Language::English);
    EXPECT_EQ(Text(TextId::RemovedDriveLetter, {"E"}), "Drive letter: E");
    SetProgramLanguage(before);
}

}  // namespace
}  // namespace zorvel
