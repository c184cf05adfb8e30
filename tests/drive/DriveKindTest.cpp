#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drive/DriveKind.h"

namespace zorvel::drive {
namespace {

constexpr uint32_t kBusScsi = 1;
constexpr uint32_t kBusSata = 11;
constexpr uint32_t kBusNvme = 17;
constexpr uint32_t kBusRaid = 8;
constexpr uint32_t kBusSd = 12;

// What the system says of one drive. A question the decision must not need (a bus query on a
// network drive opens nothing; a removable drive's bus does not matter) is counted.
struct Answers {
    uint32_t type = kDriveRemovable;
    bool volumeRoot = true;
    std::string target = "\\Device\\HarddiskVolume3";
    std::optional<uint32_t> bus{};
    bool windows = false;
    bool media = true;
};

class TableFacts : public DriveFacts {
public:
    explicit TableFacts(const Answers& answers) : answers_(answers) {}
    std::vector<std::string> asked;

    uint32_t DriveType(char) override { return answers_.type; }
    bool IsVolumeRoot(char) override { return answers_.volumeRoot; }
    std::string DosDeviceTarget(char) override { return answers_.target; }
    std::optional<uint32_t> BusType(char) override {
        asked.push_back("bus");
        return answers_.bus;
    }
    bool HoldsWindows(char) override { return answers_.windows; }
    bool HasMedia(char) override { return answers_.media; }

private:
    Answers answers_;
};

TEST(DriveKind, ArrivedDrivesAndDrivesAttachedAtStart) {
    struct Case {
        const char* what;
        Answers answers;
        bool networkFlag;
        DriveKind arrived;
        bool attachedStick;  // handled as an arrival when found at start-up
    };
    const Case cases[] = {
        {"removable", {}, false, DriveKind::Stick, true},
        {"removable without a card in it", {.media = false}, false, DriveKind::Stick, false},
        {"USB fixed disk", {.type = kDriveFixed, .bus = kBusUsb}, false, DriveKind::Stick, true},
        {"SATA fixed disk", {.type = kDriveFixed, .bus = kBusSata}, false, DriveKind::InternalDisk, false},
        {"NVMe fixed disk", {.type = kDriveFixed, .bus = kBusNvme}, false, DriveKind::InternalDisk, false},
        {"RAID fixed disk", {.type = kDriveFixed, .bus = kBusRaid}, false, DriveKind::InternalDisk, false},
        {"SCSI fixed disk", {.type = kDriveFixed, .bus = kBusScsi}, false, DriveKind::InternalDisk, false},
        // The system cannot say where the disk is: an arrival counts as a stick, but nothing
        // is taken at start-up on a guess.
        {"fixed disk of unknown bus", {.type = kDriveFixed}, false, DriveKind::Stick, false},
        {"fixed card in an SD slot", {.type = kDriveFixed, .bus = kBusSd}, false, DriveKind::Stick, false},
        // A VHD or VHDX the user mounted, and a disk kept in a file such as a Dev Drive.
        {"virtual disk", {.type = kDriveFixed, .bus = kBusVirtual}, false, DriveKind::VirtualDisk, false},
        {"file-backed virtual disk", {.type = kDriveFixed, .bus = kBusFileBackedVirtual}, false,
         DriveKind::VirtualDisk, false},
        {"Windows volume", {.type = kDriveFixed, .bus = kBusSata, .windows = true}, false, DriveKind::WindowsDisk,
         false},
        {"Windows on a USB disk", {.type = kDriveFixed, .bus = kBusUsb, .windows = true}, false,
         DriveKind::WindowsDisk, false},
        {"network by the notice's flag", {}, true, DriveKind::Network, false},
        {"network by the drive's kind", {.type = kDriveRemote, .volumeRoot = false, .target = ""}, false,
         DriveKind::Network, false},
        {"substituted folder", {.type = kDriveFixed, .volumeRoot = false, .target = "\\??\\C:\\Users\\Оля"}, false,
         DriveKind::Substituted, false},
        {"substituted folder of a stick",
         {.type = kDriveRemovable, .volumeRoot = false, .target = "\\??\\E:\\Проект"}, false,
         DriveKind::Substituted, false},
        {"substituted network folder", {.volumeRoot = false, .target = "\\??\\UNC\\server\\share\\docs"}, false,
         DriveKind::Substituted, false},
        {"substituted, as Wine reports it", {.type = kDriveNoRootDir, .volumeRoot = false, .target = "\\??\\C:\\a"},
         false, DriveKind::Substituted, false},
        // No volume name but a device target: a volume the mount manager does not know yet.
        {"unnamed volume", {.volumeRoot = false}, false, DriveKind::Stick, true},
        {"optical", {.type = kDriveCdRom}, false, DriveKind::OpticalDisc, false},
        {"letter without a drive", {.type = kDriveNoRootDir, .volumeRoot = false, .target = ""}, false,
         DriveKind::Stick, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableFacts arrived(c.answers);
        EXPECT_EQ(KindOfArrivedDrive(arrived, 'E', c.networkFlag), c.arrived);
        if (c.networkFlag) continue;  // no flag at start-up
        TableFacts attached(c.answers);
        EXPECT_EQ(IsAttachedStick(attached, 'E'), c.attachedStick);
    }
}

TEST(DriveKind, TheBusIsAskedOnlyOfAFixedDisk) {
    for (const uint32_t type : {kDriveRemovable, kDriveRemote, kDriveCdRom, kDriveNoRootDir}) {
        TableFacts facts(Answers{.type = type, .bus = kBusSata});
        KindOfArrivedDrive(facts, 'E', false);
        IsAttachedStick(facts, 'E');
        EXPECT_TRUE(facts.asked.empty()) << "type " << type;
    }
    TableFacts network(Answers{.type = kDriveFixed, .bus = kBusSata});
    KindOfArrivedDrive(network, 'E', true);
    EXPECT_TRUE(network.asked.empty()) << "a network notice";
}

// Just before a recovery touches the root, the letter is judged again as an arrival would be:
// it may stand for another drive since the stick came, or for none.
TEST(DriveKind, TheDriveToRestoreIsJudgedAgainAndAnAbsentOneIsNoStick) {
    struct Case {
        const char* what;
        std::string currentDrive;
        Answers answers;
        DriveKind kind;
    };
    const Case cases[] = {
        {"the stick still in", "E", {}, DriveKind::Stick},
        {"a USB disk", "E", {.type = kDriveFixed, .bus = kBusUsb}, DriveKind::Stick},
        {"pulled out", "E", {.type = kDriveNoRootDir, .volumeRoot = false, .target = ""}, DriveKind::NoDrive},
        {"a letter kept without its media", "E", {.media = false}, DriveKind::NoDrive},
        {"no arrival yet", "", {}, DriveKind::NoDrive},
        {"no letter in the notice", "\\", {}, DriveKind::NoDrive},
        {"now a share", "E", {.type = kDriveRemote, .volumeRoot = false, .target = ""}, DriveKind::Network},
        {"now a substituted folder, as Wine reports it",
         "E",
         {.type = kDriveNoRootDir, .volumeRoot = false, .target = "\\??\\C:\\Users\\Оля"},
         DriveKind::Substituted},
        {"now the Windows disk", "E", {.type = kDriveFixed, .bus = kBusSata, .windows = true}, DriveKind::WindowsDisk},
        {"now a DVD", "E", {.type = kDriveCdRom}, DriveKind::OpticalDisc},
        {"now an internal disk", "E", {.type = kDriveFixed, .bus = kBusNvme}, DriveKind::InternalDisk},
        {"now a mounted VHD", "E", {.type = kDriveFixed, .bus = kBusVirtual}, DriveKind::VirtualDisk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableFacts facts(c.answers);
        EXPECT_EQ(KindOfDriveToRestore(facts, c.currentDrive), c.kind);
    }
}

TEST(DriveKind, ALetterOutsideTheAlphabetIsAStickAsBefore) {
    for (const char letter : {'\\', '['}) {
        TableFacts facts(Answers{.type = kDriveCdRom});
        EXPECT_EQ(KindOfArrivedDrive(facts, letter, false), DriveKind::Stick) << letter;
    }
}

}  // namespace
}  // namespace zorvel::drive
