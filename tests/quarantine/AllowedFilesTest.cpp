// The list of files the user said are theirs: what of allowed.txt is read (it is a text file anyone
// can edit), what a change writes, and the check the cure and the source search ask.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "quarantine/AllowedFiles.h"

namespace zorvel::quarantine {

bool operator==(const AllowedFile& a, const AllowedFile& b) {
    return a.sha256 == b.sha256 && a.size == b.size && a.name == b.name;
}
void PrintTo(const AllowedFile& f, std::ostream* os) { *os << "{" << f.sha256 << " " << f.size << " " << f.name << "}"; }

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kA = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";  // "abc"
const std::string kB = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";  // ""
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct ParseCase {
    const char* what;
    std::string text;
    std::vector<AllowedFile> files;
};

TEST(ParseAllowedList, ReadsFileLinesAndSkipsEverythingElse) {
    const std::vector<ParseCase> cases = {
        {"a line", kA + " 3 E:\\x.vbs\r\n", {{kA, 3, "E:\\x.vbs"}}},
        {"no name, no line end", kA + " 3", {{kA, 3, ""}}},
        {"blanks in the name are the name's", kA + " 3 E:\\my  files\\x y.vbs \n", {{kA, 3, "E:\\my  files\\x y.vbs "}}},
        {"upper-case digest, tabs", Upper(kA) + "\t\t3\tE:\\x.vbs", {{kA, 3, "E:\\x.vbs"}}},
        {"largest size", kA + " 18446744073709551615", {{kA, 18446744073709551615ull, ""}}},
        {"byte order mark and header", "\xEF\xBB\xBF# header\r\n" + kA + " 3 x\r\n", {{kA, 3, "x"}}},
        {"the same bytes twice: the first line", kA + " 3 first\n" + Upper(kA) + " 3 second\n" + kA + " 4 other size\n",
         {{kA, 3, "first"}, {kA, 4, "other size"}}},
        {"a control character in a name", kA + " 3 a\x01" "b\x7F" "c", {{kA, 3, "a?b?c"}}},
        {"junk around a good line", "\n\r\n#\nnot a line\n" + kA + " 3 x\n\xFF\xFE\x00garbage\n",
         {{kA, 3, "x"}}},
        {"63 digits", kA.substr(1) + " 3 x", {}},
        {"65 digits", kA + "0 3 x", {}},
        {"not hex", "g" + kA.substr(1) + " 3 x", {}},
        {"no blank after the digest", kA + "3 x", {}},
        {"no size", kA + " x", {}},
        {"no size at all", kA, {}},
        {"a signed size", kA + " +3 x", {}},
        {"a negative size", kA + " -3 x", {}},
        {"size past 64 bits", kA + " 18446744073709551616 x", {}},
        {"size of too many digits", kA + " 000000000000000000003 x", {}},
        {"letters after the size", kA + " 3x", {}},
        {"a blank before the digest", " " + kA + " 3 x", {}},
        {"an overlong line", kA + " 3 " + std::string(kMaxAllowedLineBytes, 'n'), {}},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParseAllowedList(c.text), c.files) << c.what;
}

TEST(ParseAllowedList, KeepsToItsLimits) {
    std::string many;
    for (size_t i = 0; i <= kMaxAllowedFiles; ++i) many += kA + " " + std::to_string(i) + "\n";
    const std::vector<AllowedFile> files = ParseAllowedList(many);
    ASSERT_EQ(files.size(), kMaxAllowedFiles);
    EXPECT_EQ(files.back().size, kMaxAllowedFiles - 1);

    // Lines past the line limit are not read, whatever they hold.
    const std::string junk(kMaxAllowedListLines - 1, '\n');
    EXPECT_THAT(ParseAllowedList(junk + kA + " 1\n" + kB + " 2\n"), ElementsAre(AllowedFile{kA, 1, ""}));

    // A line across the byte limit: read up to it, "<digest> 12" would be a file of size 12.
    for (const size_t before : {size_t{67}, size_t{30}, size_t{1}}) {  // after "12", in the digest, after one byte
        std::string text = kB + " 1\n" + kB + " 2\n";
        text += std::string(kMaxAllowedListBytes - before - text.size() - 1, '#') + "\n";
        text += kA + " 123456\n";
        ASSERT_EQ(text.find(kA), kMaxAllowedListBytes - before);
        EXPECT_THAT(ParseAllowedList(text), ElementsAre(AllowedFile{kB, 1, ""}, AllowedFile{kB, 2, ""})) << before;
    }
}

TEST(ParseAllowedList, AnyBytesGiveOnlyWellFormedFiles) {
    std::mt19937 random(20261217);
    const std::string pieces[] = {kA, Upper(kB), " ", "\t", "\r", "\n", "0", "18446744073709551616", "7",
                                  "x", "\xD0\x99", "\x01", "\xEF\xBB\xBF", "#"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            if (random() % 4 == 0) {
                text += static_cast<char>(random());
            } else {
                text += pieces[random() % std::size(pieces)];
            }
        }
        for (const AllowedFile& file : ParseAllowedList(text)) {
            ASSERT_TRUE(file.sha256 == kA || file.sha256 == kB) << text;
            for (char c : file.name) ASSERT_GE(static_cast<unsigned char>(c), 0x20) << text;
            // Written and read again, the list is the same.
            ASSERT_THAT(ParseAllowedList(AllowedListText({file})), ElementsAre(file)) << text;
        }
    }
}

TEST(AllowedListText, ReadsBackAsWritten) {
    const std::string cyrillic = "E:\\Документы\\отчёт.vbs";
    const std::vector<AllowedFile> files = {{kA, 3, cyrillic}, {kB, 0, ""}, {kA, 4, "C:\\a b\\c.js"}};
    const std::string text = AllowedListText(files);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF# ")) << "a header says what the file is";
    EXPECT_EQ(ParseAllowedList(text), files);
}

TEST(AllowedListText, ALongNameIsCutBetweenCharacters) {
    std::string name = "E:\\";
    while (name.size() < 2 * kMaxAllowedNameBytes) name += "ж";  // two bytes each
    for (const std::string& prefix : {std::string(), std::string("x")}) {  // both parities of the cut
        const std::vector<AllowedFile> read = ParseAllowedList(AllowedListText({{kA, 1, prefix + name}}));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_LE(read[0].name.size(), kMaxAllowedNameBytes);
        EXPECT_TRUE(read[0].name.ends_with("ж…")) << read[0].name.substr(read[0].name.size() - 8);
        EXPECT_TRUE(read[0].name.starts_with(prefix + "E:\\жж"));
    }
}

TEST(AllowedListPathBeside, TakesThePlaceOfTheQuarantineFolder) {
    EXPECT_EQ(AllowedListPathBeside("C:\\Program\\quarantine"), "C:\\Program\\allowed.txt");
    EXPECT_EQ(AllowedListPathBeside("C:\\Program\\quarantine\\"), "C:\\Program\\allowed.txt");
    EXPECT_EQ(AllowedListPathBeside("\\\\?\\C:\\Program\\quarantine"), "\\\\?\\C:\\Program\\allowed.txt");
}

// allowed.txt in memory; `text` nullopt is a file that cannot be read.
class FakeListStore final : public AllowedListStore {
public:
    std::optional<std::string> text = std::string();
    bool writable = true;
    int writes = 0;
    std::optional<std::string> Read(size_t maxBytes) override {
        if (!text) return std::nullopt;
        return text->substr(0, maxBytes);
    }
    bool Replace(const std::string& newText) override {
        if (!writable) return false;
        ++writes;
        text = newText;
        return true;
    }
};

TEST(AllowedFiles, AddListContainsAndForget) {
    FakeListStore store;
    AllowedFiles allowed(store);
    EXPECT_THAT(allowed.List(), IsEmpty()) << "no file yet";

    EXPECT_EQ(allowed.Add({Upper(kA), 3, "E:\\x.vbs"}), AllowedFiles::AddResult::Added);
    EXPECT_EQ(allowed.Add({kB, 0, "E:\\empty\nline"}), AllowedFiles::AddResult::Added);
    EXPECT_EQ(allowed.Add({kA, 3, "E:\\again.vbs"}), AllowedFiles::AddResult::AlreadyListed);
    EXPECT_EQ(store.writes, 2);
    EXPECT_THAT(allowed.List(), ElementsAre(AllowedFile{kA, 3, "E:\\x.vbs"}, AllowedFile{kB, 0, "E:\\empty?line"}));

    EXPECT_TRUE(allowed.Contains(kA, 3));
    EXPECT_TRUE(allowed.Contains(Upper(kA), 3));
    EXPECT_FALSE(allowed.Contains(kA, 4)) << "the size is part of the file's identity";
    EXPECT_FALSE(allowed.Contains(kA.substr(0, 63) + "0", 3));
    EXPECT_FALSE(allowed.Contains("", 0));

    ASSERT_TRUE(allowed.ForgetAll());
    EXPECT_THAT(allowed.List(), IsEmpty());
    EXPECT_FALSE(allowed.Contains(kA, 3));
    EXPECT_TRUE(store.text->starts_with("\xEF\xBB\xBF# ")) << "the emptied file still says what it is";
}

TEST(AllowedFiles, ALineAddedByHandCounts) {
    FakeListStore store;
    store.text = "my own list\n" + kA + " 3 typed by hand\n";
    AllowedFiles allowed(store);
    EXPECT_TRUE(allowed.Contains(kA, 3));
    EXPECT_EQ(allowed.Add({kB, 0, "E:\\y"}), AllowedFiles::AddResult::Added);
    EXPECT_THAT(allowed.List(), ElementsAre(AllowedFile{kA, 3, "typed by hand"}, AllowedFile{kB, 0, "E:\\y"}));
}

TEST(AllowedFiles, AFailureLeavesTheListAsItWas) {
    {
        FakeListStore store;
        store.text = std::nullopt;  // there, but unreadable: writing would lose it
        AllowedFiles allowed(store);
        EXPECT_EQ(allowed.Add({kA, 3, "x"}), AllowedFiles::AddResult::Failed);
        EXPECT_EQ(store.writes, 0);
        EXPECT_THAT(allowed.List(), IsEmpty());
    }
    {
        FakeListStore store;
        AllowedFiles allowed(store);
        ASSERT_EQ(allowed.Add({kA, 3, "x"}), AllowedFiles::AddResult::Added);
        store.writable = false;
        EXPECT_EQ(allowed.Add({kB, 0, "y"}), AllowedFiles::AddResult::Failed);
        EXPECT_FALSE(allowed.ForgetAll());
        EXPECT_THAT(allowed.List(), ElementsAre(AllowedFile{kA, 3, "x"}));
    }
    {
        FakeListStore store;
        AllowedFiles allowed(store);
        EXPECT_EQ(allowed.Add({"not a digest", 3, "x"}), AllowedFiles::AddResult::Failed);
        EXPECT_EQ(allowed.Add({kA.substr(1), 3, "x"}), AllowedFiles::AddResult::Failed);
        EXPECT_EQ(store.writes, 0);
    }
}

TEST(AllowedFiles, AFullListTakesNoMore) {
    FakeListStore store;
    std::vector<AllowedFile> full;
    for (size_t i = 0; i < kMaxAllowedFiles; ++i) full.push_back({kA, i, ""});
    store.text = AllowedListText(full);
    AllowedFiles allowed(store);
    EXPECT_EQ(allowed.Add({kB, 0, "y"}), AllowedFiles::AddResult::ListFull);
    EXPECT_EQ(allowed.Add({kA, 5, "y"}), AllowedFiles::AddResult::AlreadyListed);

    store.text = kA + " 1\n" + std::string(kMaxAllowedListBytes, '#');  // past its byte limit
    EXPECT_EQ(allowed.Add({kB, 0, "y"}), AllowedFiles::AddResult::ListFull);
    store.text = kA + " 1\n" + std::string(kMaxAllowedListLines, '\n') + kA + " 2\n";  // past its line limit
    EXPECT_EQ(allowed.Add({kB, 0, "y"}), AllowedFiles::AddResult::ListFull);
    EXPECT_EQ(store.writes, 0);
}

// A drive's or the PC's files by path, with the questions asked of them.
class FakeDigests final : public FileDigests {
public:
    std::map<std::string, std::string> files;  // path -> bytes
    std::map<std::string, FileDigest> digests;  // path -> what hashing it gives
    std::vector<std::string> asked;
    std::optional<uint64_t> FileSize(const std::string& path) override {
        asked.push_back("size " + path);
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second.size();
    }
    std::optional<FileDigest> Digest(const std::string& path) override {
        asked.push_back("hash " + path);
        const auto found = digests.find(path);
        if (found == digests.end()) return std::nullopt;
        return found->second;
    }
};

struct CheckCase {
    const char* what;
    std::vector<AllowedFile> list;
    std::optional<std::string> bytes;          // the file at E:\x.vbs; nullopt: none
    std::optional<FileDigest> digest;          // what hashing it gives; nullopt: it cannot be read
    bool usersFile;
    std::vector<std::string> asked;
};

TEST(IsUsersFile, SizesFirstAndHashOnlyWhenOneAgrees) {
    const std::string path = "E:\\x.vbs";
    const std::vector<CheckCase> cases = {
        {"an empty list: the file is not looked at", {}, "abc", FileDigest{3, kA}, false, {}},
        {"no listed file of its size: not hashed", {{kA, 4, ""}, {kB, 0, ""}}, "abc", FileDigest{3, kA}, false,
         {"size " + path}},
        {"the same bytes", {{kB, 0, ""}, {kA, 3, ""}}, "abc", FileDigest{3, kA}, true, {"size " + path, "hash " + path}},
        {"the same size, other bytes", {{kB, 3, ""}}, "abd", FileDigest{3, kA}, false, {"size " + path, "hash " + path}},
        {"grown between size and hash", {{kA, 3, ""}}, "abc", FileDigest{4, kA}, false, {"size " + path, "hash " + path}},
        {"no such file", {{kA, 3, ""}}, std::nullopt, std::nullopt, false, {"size " + path}},
        {"unreadable", {{kA, 3, ""}}, "abc", std::nullopt, false, {"size " + path, "hash " + path}},
    };
    for (const CheckCase& c : cases) {
        FakeListStore store;
        store.text = AllowedListText(c.list);
        AllowedFiles allowed(store);
        FakeDigests digests;
        if (c.bytes) digests.files[path] = *c.bytes;
        if (c.digest) digests.digests[path] = *c.digest;
        EXPECT_EQ(IsUsersFile(path, allowed, digests), c.usersFile) << c.what;
        EXPECT_EQ(digests.asked, c.asked) << c.what;
    }
}

}  // namespace
}  // namespace zorvel::quarantine
