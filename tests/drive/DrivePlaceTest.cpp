// Where an opened entry of a drive is, from what the file system says of its handle: a fake stands
// in for the handle's queries, so that every way a stick's links can lead is tried.
#include "drive/DrivePlace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "drive/UntouchedEntries.h"

namespace zorvel::drive {
namespace {

constexpr uint32_t kFile = 0x20;
constexpr uint32_t kFolder = 0x10;
constexpr uint32_t kStick = 0x1234ABCD;
constexpr uint32_t kPc = 0x43000000;

class FakeEntry final : public OpenedEntry {
public:
    FakeEntry(std::optional<uint32_t> attributes, std::optional<uint32_t> serial, std::optional<std::string> finalPath)
        : attributes_(attributes), serial_(serial), finalPath_(std::move(finalPath)) {}
    std::optional<uint32_t> Attributes() override { return attributes_; }
    std::optional<uint32_t> VolumeSerial() override {
        ++serialAsked;
        return serial_;
    }
    std::optional<std::string> FinalPath() override { return finalPath_; }
    int serialAsked = 0;

private:
    std::optional<uint32_t> attributes_;
    std::optional<uint32_t> serial_;
    std::optional<std::string> finalPath_;
};

TEST(DrivePlace, TellsAnEntryOnTheDriveFromEveryWayALinkLeadsOff) {
    struct Case {
        const char* what;
        DriveRootFacts root;
        bool foldersOnTheWay;
        std::optional<uint32_t> attributes;
        std::optional<uint32_t> serial;
        std::optional<std::string> finalPath;
        EntryPlace place;
    };
    const DriveRootFacts stick{kStick, "\\\\?\\E:\\"};
    // A letter that stands for a folder (SUBST): its entries are below that folder, not below "C:\".
    const DriveRootFacts substituted{kPc, "\\\\?\\C:\\Флешки\\копия"};
    const std::vector<Case> cases = {
        {"a file of the root", stick, false, kFile, kStick, "\\\\?\\E:\\x.vbs", EntryPlace::OnDrive},
        {"a file deep down, Russian names", stick, true, kFile, kStick, "\\\\?\\E:\\Фото\\Лето\\IMG.jpg",
         EntryPlace::OnDrive},
        {"the letter spelt in the other case", stick, false, kFile, kStick, "\\\\?\\e:\\x.vbs", EntryPlace::OnDrive},
        {"a link to another place of the stick", stick, true, kFile, kStick, "\\\\?\\E:\\dir\\x.vbs",
         EntryPlace::OnDrive},
        {"the link itself, opened on itself", stick, false, kFile | kAttributeReparsePoint, kStick,
         "\\\\?\\E:\\a.lnk", EntryPlace::Link},
        {"a junction itself", stick, false, kFolder | kAttributeReparsePoint, kStick, "\\\\?\\E:\\h",
         EntryPlace::Link},
        {"a junction on the way to the PC's Documents", stick, true, kFile, kPc,
         "\\\\?\\C:\\Users\\u\\Documents\\report.docx", EntryPlace::OtherVolume},
        {"a root entry that Wine follows to the PC", stick, false, kFile, kPc, "\\\\?\\Z:\\tmp\\pc\\doc.txt",
         EntryPlace::OutsideRoot},
        // Its path reads as one below the stick's root; only the volume tells.
        {"a volume mounted in a folder of the stick", stick, true, kFile, kPc, "\\\\?\\E:\\mnt\\x.vbs",
         EntryPlace::OtherVolume},
        {"a link to the stick's root itself", stick, false, kFolder, kStick, "\\\\?\\E:\\", EntryPlace::OutsideRoot},
        {"the same volume under another letter", stick, true, kFile, kStick, "\\\\?\\F:\\x.vbs",
         EntryPlace::OutsideRoot},
        {"the volume's own name where the root has a letter", stick, true, kFile, kStick,
         "\\\\?\\Volume{00000000-0000-0000-0000-000000000045}\\x.vbs", EntryPlace::OutsideRoot},
        {"a name that only begins like the root", substituted, true, kFile, kPc,
         "\\\\?\\C:\\Флешки\\копия-2\\x.vbs", EntryPlace::OutsideRoot},
        {"below a substituted letter's folder", substituted, true, kFile, kPc,
         "\\\\?\\C:\\ФЛЕШКИ\\Копия\\x.vbs", EntryPlace::OnDrive},
        {"a link out of a substituted letter's folder", substituted, true, kFile, kPc,
         "\\\\?\\C:\\Users\\u\\doc.txt", EntryPlace::OutsideRoot},
        {"no attributes", stick, false, std::nullopt, kStick, "\\\\?\\E:\\x.vbs", EntryPlace::Unknown},
        {"no volume", stick, true, kFile, std::nullopt, "\\\\?\\E:\\dir\\x.vbs", EntryPlace::Unknown},
        {"no final path", stick, false, kFile, kStick, std::nullopt, EntryPlace::Unknown},
    };
    for (const Case& c : cases) {
        FakeEntry entry(c.attributes, c.serial, c.finalPath);
        EXPECT_EQ(PlaceOf(entry, c.root, c.foldersOnTheWay), c.place) << c.what;
        EXPECT_EQ(entry.serialAsked, c.foldersOnTheWay && c.attributes ? 1 : 0) << c.what;
    }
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
}  // namespace zorvel::drive
