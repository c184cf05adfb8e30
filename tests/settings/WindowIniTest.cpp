#include "core/Cp1251.h"
#include "settings/WindowIni.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/Exception.h"
#include "fuzz/settings/SettingsRoundTrip.h"
#include "settings/IniFile.h"

namespace zorvel::settings {
namespace {

using namespace std::string_literals;

constexpr char kSummary[] = "  *   *   *  \r3 файлов найденно и востановленно!!!\r  *   *   *  ";
constexpr char kSummaryBytes[] =
    "  *   *   *  \r3 \xF4\xE0\xE9\xEB\xEE\xE2 \xED\xE0\xE9\xE4\xE5\xED\xED\xEE \xE8 "
    "\xE2\xEE\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED\xED\xEE!!!\r  *   *   *  ";

// window.ini in memory, able to refuse as a real folder can.
class FakeWindowIni : public WindowIniStorage {
public:
    std::optional<std::string> bytes;  // nullopt: no file yet
    bool refuseRead = false;
    bool refuseWrite = false;
    std::optional<size_t> room;  // bytes the disk takes before it is full
    int writes = 0;

    std::string Path() const override { return "D:\\Программы\\Зорвель\\window.ini"; }
    FileRead ReadAll(std::string& out) override {
        if (refuseRead) return FileRead::frRefused;
        if (!bytes) return FileRead::frMissing;
        out = *bytes;
        return FileRead::frContents;
    }
    bool ReplaceAll(std::string_view written) override {
        if (refuseWrite || (room && written.size() > *room)) return false;
        bytes = std::string(written);
        ++writes;
        return true;
    }
};

StoredSettings Settings(bool automaticMode, std::vector<std::string> files) {
    StoredSettings s;
    s.automaticMode = automaticMode;
    s.filesList = std::move(files);
    return s;
}

std::string FilesKeys(size_t count) {
    std::string text = "[files]\r\n";
    for (size_t i = 1; i <= count; ++i) text += "file" + std::to_string(i) + "=E:\\item " + std::to_string(i) + "\r\n";
    return text;
}

// Keys named name1= .. nameN= alongside the numbered file keys, in mixed case.
std::string OtherNames(size_t count) {
    std::string text;
    for (size_t i = 1; i <= count; ++i) text += (i % 2 ? "name" : "NAME") + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    return text;
}

TEST(WindowIniPath, FolderOfTheProgramPlusWindowIni) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Program Files\\Зорвель\\zorvel.exe", "C:\\Program Files\\Зорвель\\window.ini"},
        {"\\\\server\\share\\z.exe", "\\\\server\\share\\window.ini"},
        {"C:z.exe", "C:window.ini"},
        {"C:\\a.b\\c:d\\z.exe", "C:\\a.b\\c:d\\window.ini"},
        {"zorvel.exe", "window.ini"},
    };
    for (const auto& [exe, ini] : cases) EXPECT_EQ(WindowIniPathFor(exe), ini) << exe;
}

TEST(WindowIniFirstRun, NoFileGivesDefaultsAndTheSaveCreatesIt) {
    struct Case {
        StoredSettings atExit;
        std::string file;
    };
    const Case cases[] = {
        {Settings(true, {}), "[tools]\r\ncheck=1\r\n"},
        {Settings(false, {}), "[tools]\r\ncheck=0\r\n"},
        {Settings(true, {"E:\\a.txt", "", "E:\\b"}),
         "[tools]\r\ncheck=1\r\n[files]\r\nfile1=E:\\a.txt\r\nfile2=\r\nfile3=E:\\b\r\n"},
    };
    for (const Case& c : cases) {
        FakeWindowIni file;
        const StoredSettings loaded = LoadWindowIni(file);
        EXPECT_TRUE(loaded.automaticMode);
        EXPECT_TRUE(loaded.filesList.empty());
        SaveWindowIni(file, c.atExit);
        EXPECT_EQ(file.bytes, c.file);
    }
}

TEST(WindowIniLoad, EveryKeyOfFilesInLineOrderWhateverItsName) {
    FakeWindowIni file;
    file.bytes = "[files]\r\nfile2=second\r\nfile1=first\r\nмой=hand\r\nfile1=shadowed\r\n[tools]\r\ncheck=0\r\n";
    const StoredSettings loaded = LoadWindowIni(file);
    EXPECT_FALSE(loaded.automaticMode);
    EXPECT_EQ(loaded.filesList, (std::vector<std::string>{"second", "first", "hand", "first"}));
}

// A name read again gives its first key's value, however the look-up finds it: numbered names
// by their number, any other name by a hash; names that match must meet whichever way they go.
TEST(WindowIniLoad, ARepeatedNameGivesItsFirstValueWhateverItsForm) {
    struct Case {
        const char* name;
        std::string keys;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"case", "FILE1=a\r\nfile1=b\r\nFile1=c\r\n", {"a", "a", "a"}},
        {"leading zero is another name", "file1=a\r\nfile01=b\r\nfile01=c\r\n", {"a", "b", "b"}},
        {"another prefix", "file1=a\r\nitem1=b\r\nITEM1=c\r\nfile1=d\r\n", {"a", "b", "b", "a"}},
        {"first numbered name not file", "x1=a\r\nfile1=b\r\nX1=c\r\nFILE1=d\r\n", {"a", "b", "a", "b"}},
        {"number past the lines", "file99999999999=a\r\nfile99999999999=b\r\nfile1=c\r\n", {"a", "a", "c"}},
        {"bare numbers", "1=a\r\n2=b\r\n1=c\r\n", {"a", "b", "a"}},
        {"digits inside", "a1b2=a\r\nA1B2=b\r\na1b=c\r\n", {"a", "a", "c"}},
        {"Cyrillic prefix", Utf8ToCp1251("Ключ1=a\r\nключ1=b\r\nключ2=c\r\n"), {"a", "a", "c"}},
    };
    for (const Case& c : cases) {
        FakeWindowIni file;
        file.bytes = "[files]\r\n" + c.keys;
        EXPECT_EQ(LoadWindowIni(file).filesList, c.files) << c.name;
    }
}

TEST(WindowIniSave, HandWrittenKeyIsSavedUnderFileNAndItsOwnLineStays) {
    FakeWindowIni file;
    file.bytes = "[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\nmine=x\r\nfile2=b\r\n";
    StoredSettings run = LoadWindowIni(file);
    EXPECT_EQ(run.filesList, (std::vector<std::string>{"a", "x", "b"}));
    SaveWindowIni(file, run);
    EXPECT_EQ(file.bytes, "[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\nmine=x\r\nfile2=x\r\nfile3=b\r\n");
    // From then on every run loads one more copy of it.
    run = LoadWindowIni(file);
    EXPECT_EQ(run.filesList, (std::vector<std::string>{"a", "x", "x", "b"}));
}

TEST(WindowIniSave, KeysBeyondTheListAndOtherLinesStay) {
    FakeWindowIni file;
    file.bytes = "; kept\r\n[tools]\r\ncheck=1\r\nother=1\r\n[files]\r\nfile1=a\r\nfile2=b\r\nfile3=c\r\n";
    SaveWindowIni(file, Settings(false, {"z"}));
    EXPECT_EQ(file.bytes, "; kept\r\n[tools]\r\ncheck=0\r\nother=1\r\n[files]\r\nfile1=z\r\nfile2=b\r\nfile3=c\r\n");
}

TEST(WindowIniSave, SummaryItemAndCyrillicGoToDiskAsWindows1251AndComeBackWhole) {
    FakeWindowIni file;
    const StoredSettings written = Settings(true, {"E:\\Документы\\Ёлка.txt", kSummary, "E:\\€ № ™"});
    SaveWindowIni(file, written);
    EXPECT_EQ(file.bytes, "[tools]\r\ncheck=1\r\n[files]\r\n"
                          "file1=E:\\\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB\\\xA8\xEB\xEA\xE0.txt\r\n"
                          "file2="s + kSummaryBytes + "\r\n"
                          "file3=E:\\\x88 \xB9 \x99\r\n");
    const StoredSettings read = LoadWindowIni(file);
    EXPECT_EQ(read.filesList, written.filesList);
}

TEST(WindowIniSave, CharactersOutsideWindows1251AreSavedAsQuestionMarks) {
    FakeWindowIni file;
    SaveWindowIni(file, Settings(true, {"E:\\日本\\café"}));
    EXPECT_EQ(LoadWindowIni(file).filesList, (std::vector<std::string>{"E:\\??\\caf?"}));
}

TEST(WindowIniSave, ValueOf2047CharactersComesBackWholeALongerOneCut) {
    std::string exact;
    for (int i = 0; i < 2047; ++i) exact += i % 2 ? "я" : "z";
    const std::string longer = exact + "Ё" + std::string(500, 'q');
    FakeWindowIni file;
    SaveWindowIni(file, Settings(true, {exact, longer}));
    EXPECT_EQ(LoadWindowIni(file).filesList, (std::vector<std::string>{exact, exact}));
}

TEST(WindowIniSave, RefusedWriteThrowsWithThePathAndLeavesTheFileAsItWas) {
    const std::string earlier = "[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\n";
    // A long list fills up a disk that took the short file.
    const std::vector<std::string> longList(20000, "E:\\Документы\\файл.txt");
    struct Case {
        std::string name;
        bool refused;
        std::optional<size_t> room;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"refused", true, std::nullopt, {"a", "b"}},
        {"disk full at the start", false, 0, {"a", "b"}},
        {"disk full midway", false, 300000, longList},
    };
    for (const Case& c : cases) {
        FakeWindowIni file;
        file.bytes = earlier;
        file.refuseWrite = c.refused;
        file.room = c.room;
        try {
            SaveWindowIni(file, Settings(false, c.files));
            ADD_FAILURE() << c.name << ": the save did not report the refusal";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Unable to write to D:\\Программы\\Зорвель\\window.ini") << c.name;
        }
        EXPECT_EQ(file.bytes, earlier) << c.name;
        EXPECT_EQ(file.writes, 0) << c.name;
    }
}

TEST(WindowIniSave, FileThatCannotBeReadIsNotOverwritten) {
    FakeWindowIni file;
    file.bytes = "[files]\r\nfile1=keep\r\n";
    file.refuseRead = true;
    const StoredSettings loaded = LoadWindowIni(file);
    EXPECT_TRUE(loaded.automaticMode);
    EXPECT_TRUE(loaded.filesList.empty());
    EXPECT_THROW(SaveWindowIni(file, Settings(true, {"new"})), Exception);
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(file.bytes, "[files]\r\nfile1=keep\r\n");
}

TEST(WindowIniSave, UnchangedSettingsWriteNothing) {
    FakeWindowIni file;
    file.bytes = "[tools]\ncheck=0\n[files]\nfile1=a\n";
    file.refuseWrite = true;  // a read-only folder does not matter when nothing changes
    EXPECT_NO_THROW(SaveWindowIni(file, LoadWindowIni(file)));
    EXPECT_EQ(file.writes, 0);
}

TEST(WindowIniLanguage, RuOrEnChoosesAnythingElseLeavesTheChoiceToWindows) {
    const std::pair<std::string, std::optional<Language>> cases[] = {
        {"[tools]\r\nlanguage=ru\r\n", Language::Russian},
        {"[tools]\r\nlanguage= EN \r\n", Language::English},
        {"[TOOLS]\r\nLanguage=en\r\n", Language::English},
        {"[tools]\r\nlanguage=fr\r\n", std::nullopt},
        {"[tools]\r\nlanguage=\r\n", std::nullopt},
        {"[files]\r\nlanguage=en\r\n", std::nullopt},  // another section's key
        {"[tools]\r\ncheck=1\r\n", std::nullopt},
    };
    for (const auto& [bytes, language] : cases) {
        FakeWindowIni file;
        file.bytes = bytes;
        EXPECT_EQ(LoadWindowIni(file).language, language) << bytes;
    }
}

TEST(WindowIniLanguage, KeptOnSaveInTheUsersSpellingAndNeverAddedWhenAbsent) {
    struct Case {
        std::string before;
        std::string after;  // the file once the run that loaded `before` saved it
    } cases[] = {
        // Without the key a Russian user's file stays byte for byte, however the run ends.
        {"[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\n", "[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\n"},
        {"[tools]\r\nlanguage= EN \r\ncheck=1\r\n", "[tools]\r\nlanguage= EN \r\ncheck=1\r\n"},
        {"[tools]\r\nlanguage=fr\r\ncheck=1\r\n", "[tools]\r\nlanguage=fr\r\ncheck=1\r\n"},
    };
    for (const Case& c : cases) {
        FakeWindowIni file;
        file.bytes = c.before;
        SaveWindowIni(file, LoadWindowIni(file));
        EXPECT_EQ(file.bytes, c.after) << c.before;
    }
    // The file replaced while the program ran: the language it started with comes back.
    FakeWindowIni file;
    file.bytes = "[tools]\r\nlanguage=en\r\ncheck=1\r\n";
    const StoredSettings run = LoadWindowIni(file);
    file.bytes = "[tools]\r\ncheck=1\r\n";
    SaveWindowIni(file, run);
    EXPECT_EQ(file.bytes, "[tools]\r\ncheck=1\r\nlanguage=en\r\n");
    EXPECT_EQ(LoadWindowIni(file).language, Language::English);
}

TEST(WindowIniSave, TwoCopiesEndKeyByKeyWithTheLastWriter) {
    FakeWindowIni file;
    file.bytes = "[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\n";
    StoredSettings first = LoadWindowIni(file);
    StoredSettings second = LoadWindowIni(file);
    second.automaticMode = false;
    second.filesList.push_back("y");
    second.filesList.push_back("z");
    first.filesList.push_back("x");
    SaveWindowIni(file, second);
    SaveWindowIni(file, first);
    EXPECT_EQ(file.bytes, "[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\nfile2=x\r\nfile3=z\r\n");
}

TEST(WindowIniLoad, BeyondTheOldListingLimitEveryKeyLoadsAndSurvivesTheSave) {
    constexpr size_t kKeys = 5000;  // the old listing stopped after file1943
    FakeWindowIni file;
    file.bytes = "[tools]\r\ncheck=1\r\n" + FilesKeys(kKeys);
    StoredSettings run = LoadWindowIni(file);
    ASSERT_EQ(run.filesList.size(), kKeys);
    EXPECT_EQ(run.filesList[1942], "E:\\item 1943");
    EXPECT_EQ(run.filesList[1943], "E:\\item 1944");
    EXPECT_EQ(run.filesList.back(), "E:\\item 5000");
    run.filesList.push_back("E:\\new");
    SaveWindowIni(file, run);
    EXPECT_EQ(file.bytes, "[tools]\r\ncheck=1\r\n" + FilesKeys(kKeys) + "file5001=E:\\new\r\n");
}

TEST(WindowIniLoad, JunkLoadsWithoutCrashDefaultsWhereNothingReadable) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + 13) % 251);
    const std::string hugeLine = "[files]\r\nfile1=" + std::string(10 * 1024 * 1024, 'L');
    std::string utf16 = "\xFF\xFE";
    for (const char c : "[tools]\r\ncheck=0\r\n[files]\r\nfile1=a\r\n"s) utf16 += std::string{c, '\0'};

    struct Case {
        std::string name;
        std::string bytes;
        bool automaticMode;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"binary", binary, true, {}},
        {"NUL bytes", "[tools]\0\r\ncheck=0\0\r\n[files]\r\nfile1=a\0b\r\n"s, true, {"a\0b"s}},
        {"NUL in names", "[fi\0les]\r\n[files]\r\nfi\0le1=x\r\nfile1=y\r\n"s, true, {"x", "y"}},
        {"10 MB line", hugeLine, true, {std::string(2047, 'L')}},
        {"no final line end", "[tools]\r\ncheck=0\r\n[files]\r\nfile1=last", false, {"last"}},
        {"UTF-8 BOM", "\xEF\xBB\xBF[tools]\r\ncheck=0\r\n", false, {}},
        {"UTF-16 BOM", utf16, true, {}},
        {"repeated", "[files]\r\nfile1=a\r\nfile1=b\r\n[tools]\r\ncheck=0\r\n[files]\r\nfile2=c\r\n[tools]\r\ncheck=1\r\n",
         false, {"a", "a"}},
        {"repeated sections, names once", "[tools]\r\n[files]\r\nfile1=a\r\n[TOOLS]\r\ncheck=0\r\n[Files]\r\nfile2=b\r\n",
         true, {"a"}},
        {"only CR line ends", "[tools]\rcheck=0\r[files]\rfile1=a\r", true, {}},
        {"brackets", "[[files]]\r\n]=x\r\n[files\r\nfile1=a\r\n", true, {}},
    };
    for (const Case& c : cases) {
        FakeWindowIni file;
        file.bytes = c.bytes;
        const StoredSettings loaded = LoadWindowIni(file);
        EXPECT_EQ(loaded.automaticMode, c.automaticMode) << c.name;
        EXPECT_EQ(loaded.filesList, c.files) << c.name;
    }
}

// The same properties the fuzzer checks, over inputs chosen to be awkward.
TEST(WindowIniRoundTrip, WritingWhatWasReadReadsTheSame) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    const std::string cases[] = {
        "",
        "[files]",
        "[files]\r\nfile1=" + allBytes + "\r\n",
        "[files]\r\nfile1=" + std::string(2047, 'x') + "\r\nfile2=" + std::string(3000, 'y') + "\r\n",
        "[files]\r\nfile1=a\r\n[tools]\r\ncheck=0x0",
        "[FILES]\nfile1=\r\nFILE1=two\n\n[Files]\nfile1=three\r\r\n",
        "[files]\r\nfile1= \t v \t \r\n  file2 = x = y\r\nfile3=\r\r\r\n=noname\r\n",
        "[files]\r\nfile2=b\r\nfile1=a\r\nextra=e\r\nfile10=t\r",
        "[files]\nfile2=b\nother=a\0b\r"s,  // file2 takes a value ending in CR onto an LF-only line
        "\xEF\xBB\xBF[files]\r\nfile1=\xC2\x98\x98\r\n",
        "junk\r\n[tools]\r\ncheck=\r\n[files]\r\nfile1=" + std::string(kSummaryBytes) + "\r\n",
        "[files]\r\nfile1=a\0b\r\n[tools\r\ncheck=0\r\n"s,
        "\xFF\xFE[\0f\0]\0\r\0\n\0"s,
        "[tools]\r\ncheck=1\r\n[files]\r\n" + FilesKeys(3000).substr(9),
        // Names off the numbering: a few, and more than the one-pass read keeps apart unindexed.
        "[files]\r\nfile1=a\r\nx1=b\r\nfile01=c\r\nFile2=d\r\nX1=e\r\nfile=f\r\n9=g\r\nfile99999=h\r\n",
        "[files]\r\n" + OtherNames(100) + "file1=a\r\nname7=b\r\nfile2=c\r\n",
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(roundtrip::CheckRewriteKeepsFile(bytes), "") << testing::PrintToString(bytes.substr(0, 200));
        EXPECT_EQ(roundtrip::CheckSaveLoad(bytes), "") << testing::PrintToString(bytes.substr(0, 200));
    }
}

}  // namespace
}  // namespace zorvel::settings
