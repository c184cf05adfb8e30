#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drivewatch/DeviceNotice.h"
#include "drivewatch/ReinfectionWatch.h"

namespace zorvel::drivewatch {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(DriveLetterFromUnitMask, GivesTheLetterOfTheLowestSetBitWithin27Shifts) {
    struct Case {
        uint32_t mask;
        const char* letter;
    };
    const Case cases[] = {
        {0x00000001, "A"},
        {0x00000002, "B"},
        {0x00000010, "E"},
        {0x00000030, "E"},   // E and F at once: only the lowest counts
        {0x02000000, "Z"},
        {0x03FFFFF0, "E"},
        {0x04000000, "["},   // bit 26
        {0x08000000, "\\"},  // bit 27 is beyond the 27 shifts
        {0x80000000, "\\"},
        {0x00000000, "\\"},
        {0xFFFFFFFF, "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DriveLetterFromUnitMask(c.mask), c.letter) << std::hex << "mask 0x" << c.mask;
    }
}

// DEV_BROADCAST_VOLUME as the system lays it out.
struct VolumeRecord {
    uint32_t size = 20;
    uint32_t deviceType = kDeviceTypeVolume;
    uint32_t reserved = 0;
    uint32_t unitMask = 0;
    uint16_t flags = 0;
};

VolumeRecord Volume(uint32_t unitMask, uint16_t flags = 0) {
    VolumeRecord record;
    record.unitMask = unitMask;
    record.flags = flags;
    return record;
}

constexpr uint32_t kDriveE = 1u << 4;
constexpr uint32_t kDriveF = 1u << 5;

// Records every operation in the order the handler calls it.
class FakeHost : public DeviceNoticeHost {
public:
    std::vector<std::string> calls;
    std::vector<std::string> deviceLog;
    bool automaticMode = false;
    std::string label = "FLASH";
    int clock = 0;
    drive::DriveKind kind = drive::DriveKind::Stick;
    std::vector<std::string> kindsAsked;  // "E" or "E net"

    void AppendDeviceLog(const std::string& line) override {
        calls.push_back("log " + line);
        deviceLog.push_back(line);
    }
    bool AutomaticMode() override {
        calls.push_back("automatic?");
        return automaticMode;
    }
    void ClickButton1() override { calls.push_back("Button1 (log has " + std::to_string(deviceLog.size()) + ")"); }
    void ShowPrompt() override { calls.push_back("prompt"); }
    std::string QueryVolumeLabel(const std::string& rootPath) override {
        calls.push_back("label " + rootPath);
        return label;
    }
    std::string TimeText() override {
        ++clock;
        calls.push_back("time");
        return "10:00:0" + std::to_string(clock);
    }
    drive::DriveKind KindOfDrive(char letter, bool networkFlag) override {
        kindsAsked.push_back(std::string(1, letter) + (networkFlag ? " net" : ""));
        return kind;
    }
};

TEST(WMDeviceChange, ArrivalSetsTheDriveLogsTwoLinesThenRunsTheRecoveryOrShowsThePrompt) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "Automatic mode on" : "Automatic mode off");
        DriveWatchState state;
        FakeHost host;
        host.automaticMode = automatic;
        const VolumeRecord record = Volume(kDriveE);

        WMDeviceChange(state, host, kDeviceArrival, &record);

        EXPECT_EQ(state.currentDrive, "E");
        EXPECT_THAT(host.calls, ElementsAre("label E:\\", "time", "log 10:00:01:Добавлен логический диск.",
                                            "log                 E:\\FLASH", "automatic?",
                                            automatic ? "Button1 (log has 2)" : "prompt"));
    }
}

TEST(WMDeviceChange, ArrivalLinesForUnusualVolumes) {
    struct Case {
        const char* what;
        VolumeRecord record;
        std::string label;
        const char* drive;
        const char* secondLine;
    };
    const Case cases[] = {
        {"no label", Volume(kDriveE), "", "E", "                E:\\"},
        {"several bits: lowest only", Volume(kDriveF | (1u << 7)), "Data", "F", "                F:\\Data"},
        {"new media in an existing drive", Volume(kDriveE, 1), "CARD", "E", "                E:\\CARD"},
        {"mask of 0", Volume(0), "", "\\", "                \\:\\"},
        {"label in Cyrillic", Volume(kDriveE), "ФЛЕШКА", "E", "                E:\\ФЛЕШКА"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriveWatchState state;
        FakeHost host;
        host.label = c.label;

        WMDeviceChange(state, host, kDeviceArrival, &c.record);

        EXPECT_EQ(state.currentDrive, c.drive);
        EXPECT_THAT(host.deviceLog, ElementsAre("10:00:01:Добавлен логический диск.", c.secondLine));
    }
}

// A network drive, a substituted folder, the Windows disk, a DVD or an internal disk: the arrival
// is logged with the reason, and neither the current drive nor anything on the drive changes.
TEST(WMDeviceChange, ArrivalOfADriveThatIsNotAStickIsLoggedWithTheReasonOnly) {
    struct Case {
        drive::DriveKind kind;
        const char* reason;
    };
    const Case cases[] = {
        {drive::DriveKind::Network, "                Сетевой диск: не проверяется"},
        {drive::DriveKind::Substituted, "                Папка, подключённая как диск: не проверяется"},
        {drive::DriveKind::WindowsDisk, "                Диск с Windows: не проверяется"},
        {drive::DriveKind::OpticalDisc, "                Диск CD/DVD: не проверяется"},
        {drive::DriveKind::InternalDisk, "                Внутренний диск компьютера: не проверяется"},
    };
    for (const bool automatic : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.reason) + (automatic ? ", Automatic mode on" : ", Automatic mode off"));
            DriveWatchState state;
            state.currentDrive = "G";
            FakeHost host;
            host.automaticMode = automatic;
            host.kind = c.kind;
            const VolumeRecord record = Volume(kDriveE);

            WMDeviceChange(state, host, kDeviceArrival, &record);

            EXPECT_EQ(state.currentDrive, "G");
            EXPECT_THAT(host.calls, ElementsAre("label E:\\", "time", "log 10:00:01:Добавлен логический диск.",
                                                "log                 E:\\FLASH", std::string("log ") + c.reason));
        }
    }
}

TEST(WMDeviceChange, TheNetworkFlagOfTheRecordReachesTheDecision) {
    struct Case {
        const char* what;
        uint32_t size;
        uint16_t flags;
        const char* asked;
    };
    const Case cases[] = {
        {"network", 20, 2, "Z net"},
        {"network, record without padding", 18, 2, "Z net"},
        {"new media", 20, 1, "Z"},
        {"record that ends before its flags", 16, 2, "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriveWatchState state;
        FakeHost host;
        VolumeRecord record = Volume(1u << 25, c.flags);
        record.size = c.size;

        WMDeviceChange(state, host, kDeviceArrival, &record);

        EXPECT_THAT(host.kindsAsked, ElementsAre(c.asked));
    }
}

TEST(WMDeviceChange, RemovalNamesTheCurrentDriveAndChangesNothingElse) {
    DriveWatchState state;
    FakeHost host;
    const VolumeRecord e = Volume(kDriveE);
    const VolumeRecord f = Volume(kDriveF);

    WMDeviceChange(state, host, kDeviceRemoveComplete, &e);  // before any arrival
    EXPECT_EQ(state.currentDrive, "");
    WMDeviceChange(state, host, kDeviceArrival, &e);
    WMDeviceChange(state, host, kDeviceArrival, &f);
    host.calls.clear();
    WMDeviceChange(state, host, kDeviceRemoveComplete, &e);

    EXPECT_EQ(state.currentDrive, "F");
    EXPECT_THAT(host.calls, ElementsAre("time", "log 10:00:04:Удален логический диск.",
                                        "log                  Буква диска: F"));
    EXPECT_THAT(host.deviceLog,
                ElementsAre("10:00:01:Удален логический диск.", "                 Буква диска: ",
                            "10:00:02:Добавлен логический диск.", "                E:\\FLASH",
                            "10:00:03:Добавлен логический диск.", "                F:\\FLASH",
                            "10:00:04:Удален логический диск.", "                 Буква диска: F"));
}

TEST(WMDeviceChange, OtherEventCodesAreIgnoredWithoutLookingAtTheRecord) {
    const uint32_t codes[] = {0x0007 /* device nodes changed */, 0x0018 /* configuration changed */,
                              0x8001 /* query remove */,         0x8002 /* query remove failed */,
                              0x8003 /* remove pending */,       0x8005 /* type specific */,
                              0x8006 /* custom event */,         0xFFFF,
                              0};
    // Not a record at all: reading it would crash.
    const void* garbage = reinterpret_cast<const void*>(uintptr_t{8});
    for (const uint32_t code : codes) {
        DriveWatchState state;
        state.currentDrive = "G";
        FakeHost host;
        WMDeviceChange(state, host, code, garbage);
        EXPECT_THAT(host.calls, IsEmpty()) << "code 0x" << std::hex << code;
        EXPECT_EQ(state.currentDrive, "G");
    }
}

TEST(WMDeviceChange, RecordsOfOtherDeviceTypesNullOrTruncatedAreIgnored) {
    struct Case {
        const char* what;
        uint32_t size;
        uint32_t deviceType;
        bool arrivalOnly;  // a removal reads no unit mask
    };
    const Case cases[] = {
        {"OEM", 20, 0, false},
        {"port", 20, 3, false},
        {"device interface", 20, 5, false},
        {"handle", 20, 6, false},
        {"volume record shorter than its unit mask", 15, kDeviceTypeVolume, true},
        {"header shorter than its device type", 7, kDeviceTypeVolume, false},
    };
    for (const uint32_t code : {kDeviceArrival, kDeviceRemoveComplete}) {
        for (const Case& c : cases) {
            if (c.arrivalOnly && code != kDeviceArrival) {
                continue;
            }
            SCOPED_TRACE(c.what);
            DriveWatchState state;
            state.currentDrive = "G";
            FakeHost host;
            VolumeRecord record = Volume(kDriveE);
            record.size = c.size;
            record.deviceType = c.deviceType;

            WMDeviceChange(state, host, code, &record);

            EXPECT_THAT(host.calls, IsEmpty());
            EXPECT_EQ(state.currentDrive, "G");
        }
        DriveWatchState state;
        FakeHost host;
        WMDeviceChange(state, host, code, nullptr);
        EXPECT_THAT(host.calls, IsEmpty()) << "null record";
    }
}

TEST(WMDeviceChange, RemovalNeedsOnlyTheHeader) {
    // A removal reads no unit mask, so a header-sized volume record is enough.
    DriveWatchState state;
    state.currentDrive = "E";
    FakeHost host;
    const uint32_t header[3] = {12, kDeviceTypeVolume, 0};

    WMDeviceChange(state, host, kDeviceRemoveComplete, header);

    EXPECT_THAT(host.deviceLog, ElementsAre("10:00:01:Удален логический диск.", "                 Буква диска: E"));
}

TEST(RemovedDriveLetters, EveryLetterOfARemovalAndNothingElse) {
    const VolumeRecord two = Volume(kDriveE | kDriveF);
    EXPECT_EQ(RemovedDriveLetters(kDeviceRemoveComplete, &two), "EF");
    EXPECT_EQ(RemovedDriveLetters(kDeviceArrival, &two), "");
    EXPECT_EQ(RemovedDriveLetters(kDeviceRemoveComplete, nullptr), "");
    VolumeRecord truncated = two;
    truncated.size = 12;
    EXPECT_EQ(RemovedDriveLetters(kDeviceRemoveComplete, &truncated), "");
}

// A drive the PC masks again is handled as an arrival would be, with the Device log's words said
// once a drive.
TEST(ReportReinfection, MakesTheDriveCurrentAndRecoversOrPromptsSayingSoOnce) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "Automatic mode on" : "Automatic mode off");
        DriveWatchState state;
        state.currentDrive = "F";
        FakeHost host;
        host.automaticMode = automatic;

        EXPECT_EQ(ReportReinfection(state, host, 'E', true), automatic);
        EXPECT_EQ(ReportReinfection(state, host, 'E', false), automatic);

        EXPECT_EQ(state.currentDrive, "E");
        const std::vector<std::string> then = automatic ? std::vector<std::string>{"automatic?"}
                                                        : std::vector<std::string>{"automatic?", "prompt"};
        std::vector<std::string> expected = {"time",
                                             "log 10:00:01:Этот компьютер снова заносит вирус на диск E:\\ (вирус "
                                             "работает на самом компьютере)"};
        for (int round = 0; round < 2; ++round) expected.insert(expected.end(), then.begin(), then.end());
        EXPECT_EQ(host.calls, expected);
    }
}

}  // namespace
}  // namespace zorvel::drivewatch
