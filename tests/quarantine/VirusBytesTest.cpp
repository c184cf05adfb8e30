// The bytes the quarantine holds as the virus's: which of its files count, and the copy in memory
// kept right as runs come, change and go.
#include "quarantine/VirusBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zorvel::quarantine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Line(const std::string& fields) { return "2026-12-17 23:21:19\t" + fields + "\r\n"; }

std::string FileLine(int payload, const std::string& length, const std::string& last = "\tлежал на самом диске") {
    return Line("файл\tE:\\x" + std::to_string(payload) + ".exe\tpayload-" + std::to_string(payload) +
                ".bin\tярлык нет\tдлина " + length + last);
}

TEST(VirusCopiesOfTest, OnlyFilesTakenFromTheirPlaceStillKeptAndNeverPutBack) {
    const RunRecord record = ReadRecord(
        Line("ярлык\tE:\\a.lnk\tshortcuts.bin\tсмещение 0\tдлина 5") +  // 1: a shortcut's bytes
        FileLine(1, "4") +                                             // 2: counts
        FileLine(2, "4") + Line("возврат\t3\tE:\\x2.exe") +            // 3: restored: the user's
        FileLine(3, "4") + Line("удаление\t4") +                       // 4: deleted
        FileLine(4, "4", "") +                                         // 5: a link may have led elsewhere
        FileLine(5, "4") +                                             // 6: its payload is short
        FileLine(6, "4"));                                             // 7: its payload is missing
    const RunFiles files = {{"shortcuts.bin", 5}, {"payload-1.bin", 4}, {"payload-2.bin", 4}, {"payload-3.bin", 4},
                            {"payload-4.bin", 4}, {"payload-5.bin", 3}};
    const std::vector<VirusCopy> copies = VirusCopiesOf(record, files);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].payload, "payload-1.bin");
    EXPECT_EQ(copies[0].size, 4u);
}

// Runs by name, each a list of copies with their bytes; counts what is read.
class FakeRuns final : public QuarantinedRuns {
public:
    std::map<std::string, std::map<std::string, std::string>> runs;  // run -> payload -> bytes
    std::map<std::string, std::map<std::string, std::string>> keptHashes;  // run -> payload -> hash its run keeps
    int listings = 0;
    std::vector<std::string> copiesRead;
    std::vector<std::string> hashed;
    std::optional<std::vector<std::string>> Runs() override {
        ++listings;
        std::vector<std::string> names;
        for (const auto& [name, copies] : runs) names.push_back(name);
        return names;
    }
    std::vector<VirusCopy> CopiesIn(const std::string& run) override {
        copiesRead.push_back(run);
        std::vector<VirusCopy> copies;
        for (const auto& [payload, bytes] : runs.at(run)) {
            std::optional<std::string> sha;
            if (keptHashes.contains(run) && keptHashes[run].contains(payload)) sha = keptHashes[run][payload];
            copies.push_back({payload, bytes.size(), sha});
        }
        return copies;
    }
    std::optional<drive::FileBytes> Read(const std::string& run, const std::string& payload) override {
        hashed.push_back(run + "/" + payload);
        const auto copies = runs.find(run);
        if (copies == runs.end() || !copies->second.contains(payload)) return std::nullopt;
        const std::string& bytes = copies->second.at(payload);
        return drive::FileBytes{bytes.size(), "#" + bytes};
    }
};

drive::FileBytes Bytes(const std::string& bytes) { return {bytes.size(), "#" + bytes}; }

TEST(QuarantineVirusBytesTest, SizesFirstEachCopyHashedOnceAndEqualSizesOfOtherBytesAreNotKnown) {
    FakeRuns runs;
    runs.runs["r1"] = {{"payload-1.bin", "worm"}, {"payload-2.bin", "big worm"}};
    QuarantineVirusBytes known(runs);
    known.Refresh();

    EXPECT_TRUE(known.HasSize(4));
    EXPECT_FALSE(known.HasSize(5));
    EXPECT_THAT(runs.hashed, IsEmpty()) << "sizes come from the listing alone";
    EXPECT_FALSE(known.Has(Bytes("mine"))) << "the same size, other bytes";
    EXPECT_TRUE(known.Has(Bytes("worm")));
    EXPECT_TRUE(known.Has(Bytes("worm")));
    EXPECT_THAT(runs.hashed, ElementsAre("r1/payload-1.bin"));
}

// A new run adds its files; a run the user changed (a file put back or deleted) is read again when
// told; a run that went takes its files along. Runs nobody changed are never read twice.
TEST(QuarantineVirusBytesTest, RunsThatComeChangeAndGoAreReadAgainAndNoOthers) {
    FakeRuns runs;
    runs.runs["r1"] = {{"payload-1.bin", "worm"}};
    QuarantineVirusBytes known(runs);
    known.Refresh();
    ASSERT_TRUE(known.Has(Bytes("worm")));

    runs.runs["r2"] = {{"payload-1.bin", "next worm"}};
    known.Refresh();
    EXPECT_TRUE(known.Has(Bytes("next worm")));
    EXPECT_THAT(runs.copiesRead, ElementsAre("r1", "r2"));

    // The user put r1's file back: its record no longer names it as the virus's.
    runs.runs["r1"].clear();
    known.Refresh();
    EXPECT_TRUE(known.Has(Bytes("worm"))) << "not told yet: the copy in memory stands";
    known.RunChanged("r1");
    known.Refresh();
    EXPECT_FALSE(known.HasSize(4));
    EXPECT_FALSE(known.Has(Bytes("worm")));

    // A file kept into r1 again later (the PC's virus came back), then the whole run removed.
    runs.runs["r1"] = {{"payload-2.bin", "worm"}};
    known.RunChanged("r1");
    known.Refresh();
    EXPECT_TRUE(known.Has(Bytes("worm")));
    runs.runs.erase("r1");
    known.Refresh();
    EXPECT_FALSE(known.Has(Bytes("worm")));
    EXPECT_TRUE(known.Has(Bytes("next worm")));
    EXPECT_THAT(runs.copiesRead, ElementsAre("r1", "r2", "r1", "r1"));
    EXPECT_THAT(runs.hashed, ElementsAre("r1/payload-1.bin", "r2/payload-1.bin", "r1/payload-2.bin"))
        << "each copy hashed once, the one read again in r1 included";
}

// A start reads the hashes each run keeps instead of hashing its payloads: a copy is read only to
// check a kept hash that a stick's file matches, and a kept hash its payload's bytes no longer give
// counts for nothing.
TEST(QuarantineVirusBytesTest, KeptHashesAreReadNotMadeAndAMatchIsCheckedAgainstThePayloadOnce) {
    FakeRuns runs;
    runs.runs["r1"] = {{"payload-1.bin", "worm"}, {"payload-2.bin", "good"}, {"payload-3.bin", "mine"}};
    runs.keptHashes["r1"] = {{"payload-1.bin", "#worm"}, {"payload-2.bin", "#good"}, {"payload-3.bin", "#evil"}};
    QuarantineVirusBytes known(runs);
    known.Refresh();
    EXPECT_FALSE(known.Has(Bytes("none")));
    EXPECT_THAT(runs.hashed, IsEmpty()) << "no kept hash matched";
    EXPECT_TRUE(known.Has(Bytes("worm")));
    EXPECT_TRUE(known.Has(Bytes("worm")));
    EXPECT_THAT(runs.hashed, ElementsAre("r1/payload-1.bin"));
    EXPECT_FALSE(known.Has(Bytes("evil"))) << "payload-3.bin holds other bytes than its kept hash says";
    EXPECT_TRUE(known.Has(Bytes("mine"))) << "what it holds now, once checked, is what counts";
}

// The bounds leave the oldest runs out, never the newest, and the log is told once how many.
TEST(QuarantineVirusBytesTest, PastTheBoundsTheOldestRunsAreLeftOutAndTheLogIsToldOnce) {
    FakeRuns runs;
    char name[32];
    for (size_t i = 0; i < QuarantineVirusBytes::kMaxRuns + 2; ++i) {
        std::snprintf(name, sizeof name, "2026-01-01 %05zu E", i);
        runs.runs[name] = {};
    }
    runs.runs["2026-01-01 00000 E"] = {{"payload-1.bin", "oldest"}};
    runs.runs["2026-12-31 23-59-59 E"] = {{"payload-1.bin", "the latest worm"}};
    std::vector<size_t> told;
    QuarantineVirusBytes known(runs, [&](size_t leftOut) { told.push_back(leftOut); });
    known.Refresh();
    known.Refresh();
    EXPECT_TRUE(known.Has(Bytes("the latest worm")));
    EXPECT_FALSE(known.HasSize(6)) << "the oldest run is left out";
    EXPECT_EQ(known.LeftOutRuns(), 3u);
    EXPECT_THAT(told, ElementsAre(3u));
}

// A crafted stick's thousands of tiny files, then the real worm: every one of them is known, the
// worm's included, and the PC's search reads the same list.
TEST(QuarantineVirusBytesTest, ThousandsOfTinyFilesPushNoRunOut) {
    FakeRuns runs;
    std::map<std::string, std::string>& crafted = runs.runs["2026-05-01 10-00-00 E"];
    for (int i = 1; i <= 5000; ++i) crafted["payload-" + std::to_string(i) + ".bin"] = std::to_string(i);
    runs.runs["2026-05-01 10-05-00 E"] = {{"payload-1.bin", "the worm's script"}};
    QuarantineVirusBytes known(runs);
    known.Refresh();
    EXPECT_TRUE(known.Has(Bytes("the worm's script")));
    EXPECT_TRUE(known.Has(Bytes("4999")));
    const std::vector<KnownCopy> copies = known.Copies();
    ASSERT_EQ(copies.size(), 5001u);
    EXPECT_EQ(copies.front().run, "2026-05-01 10-05-00 E") << "newest run first";
    EXPECT_EQ(known.LeftOutRuns(), 0u);
}

}  // namespace
}  // namespace zorvel::quarantine
