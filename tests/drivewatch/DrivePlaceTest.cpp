// Where an opened entry of a drive is, from what the file system says of its handle: a fake stands
// in for the handle's queries, so that every way a stick's links can lead is tried.
#include "drivewatch/DrivePlace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "drivewatch/UntouchedEntries.h"

namespace zorvel::drivewatch {
namespace {

constexpr uint32_t kFile = 0x20;
constexpr uint32_t kFolder = 0x10;
constexpr uint32_t kStick = 0x45000000;
constexpr uint32_t kPc = 0x43000000;

class FakeEntry final : public OpenedEntry {
public:
    FakeEntry(std::optional<Info> info, std::optional<std::string> finalPath)
        : info_(info), finalPath_(std::move(finalPath)) {}
    std::optional<Info> Describe() override { return info_; }
    std::optional<std::string> FinalPath() override {
        ++finalPathAsked;
        return finalPath_;
    }
    int finalPathAsked = 0;

private:
    std::optional<Info> info_;
    std::optional<std::string> finalPath_;
};

TEST(DrivePlace, TellsAnEntryOnTheDriveFromEveryWayALinkLeadsOff) {
    struct Case {
        const char* what;
        DriveRootFacts root;
        std::optional<OpenedEntry::Info> info;
        std::optional<std::string> finalPath;
        EntryPlace place;
    };
    const DriveRootFacts stick{kStick, "\\\\?\\E:\\"};
    // A letter that stands for a folder (SUBST): its entries are below that folder, not below "E:\".
    const DriveRootFacts substituted{kPc, "\\\\?\\C:\\Флешки\\копия"};
    const std::vector<Case> cases = {
        {"a file of the root", stick, {{kFile, kStick}}, "\\\\?\\E:\\x.vbs", EntryPlace::OnDrive},
        {"a file deep down, Russian names", stick, {{kFile, kStick}}, "\\\\?\\E:\\Фото\\Лето\\IMG.jpg", EntryPlace::OnDrive},
        {"a letter's case spelt otherwise", stick, {{kFile, kStick}}, "\\\\?\\e:\\x.vbs", EntryPlace::OnDrive},
        {"a link to another place of the stick", stick, {{kFolder, kStick}}, "\\\\?\\E:\\dir", EntryPlace::OnDrive},
        {"the link itself, opened on itself", stick, {{kFile | kAttributeReparsePoint, kStick}}, "\\\\?\\E:\\a.lnk",
         EntryPlace::Link},
        {"a junction itself", stick, {{kFolder | kAttributeReparsePoint, kStick}}, "\\\\?\\E:\\h", EntryPlace::Link},
        {"a link on the way to the PC's disk", stick, {{kFile, kPc}}, "\\\\?\\C:\\Users\\u\\Documents\\report.docx",
         EntryPlace::OtherVolume},
        {"a link to the PC's disk as Wine shows it", stick, {{kFile, 0x5a000000}}, "\\\\?\\Z:\\tmp\\pc\\doc.txt",
         EntryPlace::OtherVolume},
        {"a link to the stick's root itself", stick, {{kFolder, kStick}}, "\\\\?\\E:\\", EntryPlace::OutsideRoot},
        {"the same volume, another letter", stick, {{kFile, kStick}}, "\\\\?\\F:\\x.vbs", EntryPlace::OutsideRoot},
        {"a name that only begins like the root", substituted, {{kFile, kPc}}, "\\\\?\\C:\\Флешки\\копия-2\\x.vbs",
         EntryPlace::OutsideRoot},
        {"below a substituted letter's folder", substituted, {{kFile, kPc}}, "\\\\?\\C:\\ФЛЕШКИ\\Копия\\x.vbs",
         EntryPlace::OnDrive},
        {"a link out of a substituted letter's folder", substituted, {{kFile, kPc}}, "\\\\?\\C:\\Users\\u\\doc.txt",
         EntryPlace::OutsideRoot},
        {"the volume form where the root has the letter's", stick, {{kFile, kStick}},
         "\\\\?\\Volume{00000000-0000-0000-0000-000000000045}\\x.vbs", EntryPlace::OutsideRoot},
        {"no answer about the handle", stick, std::nullopt, "\\\\?\\E:\\x.vbs", EntryPlace::Unknown},
        {"no final path", stick, {{kFile, kStick}}, std::nullopt, EntryPlace::Unknown},
    };
    for (const Case& c : cases) {
        FakeEntry entry(c.info, c.finalPath);
        EXPECT_EQ(PlaceOf(entry, c.root), c.place) << c.what;
    }
}

TEST(DrivePlace, AnotherVolumeIsToldWithoutAskingTheFinalPath) {
    FakeEntry entry(OpenedEntry::Info{kFile, kPc}, "\\\\?\\E:\\x.vbs");
    EXPECT_EQ(PlaceOf(entry, {kStick, "\\\\?\\E:\\"}), EntryPlace::OtherVolume);
    EXPECT_EQ(entry.finalPathAsked, 0);
}

TEST(UntouchedEntries, TellsEachEntryOnceARunWhateverItsCase) {
    std::vector<std::string> lines;
    UntouchedEntries untouched([&](const std::string& words) { lines.push_back(words); });
    untouched.Leave(EntryPlace::OtherVolume, "E:\\Фото\\h");
    untouched.Leave(EntryPlace::OtherVolume, "E:\\фото\\H");
    untouched.Leave(EntryPlace::Link, "E:\\a.lnk");
    EXPECT_TRUE(untouched.Has("e:\\ФОТО\\h"));
    EXPECT_FALSE(untouched.Has("E:\\Фото"));
    EXPECT_THAT(lines, testing::ElementsAre(":Ссылка ведёт за пределы диска, не тронута: E:\\Фото\\h",
                                            ":Это ссылка, а не файл, она не тронута: E:\\a.lnk"));
    untouched.BeginRun();
    EXPECT_FALSE(untouched.Has("E:\\a.lnk"));
    untouched.Leave(EntryPlace::Link, "E:\\a.lnk");
    EXPECT_EQ(lines.size(), 3u) << "a new recovery tells it again";
}

}  // namespace
}  // namespace zorvel::drivewatch
