#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drivewatch/RecoveryGate.h"

namespace zorvel::drivewatch {
namespace {

using ::testing::ElementsAre;

// One drive as the system describes it; every question is answered from these fields.
class OneDrive : public drive::DriveFacts {
public:
    uint32_t type = drive::kDriveRemovable;
    std::string target = "\\Device\\HarddiskVolume5";
    bool volumeRoot = true;
    bool media = true;

    uint32_t DriveType(char) override { return type; }
    bool IsVolumeRoot(char) override { return volumeRoot; }
    std::string DosDeviceTarget(char) override { return target; }
    std::optional<uint32_t> BusType(char) override { return drive::kBusUsb; }
    bool HoldsWindows(char) override { return false; }
    bool HasMedia(char) override { return media; }
};

// The Device log, the Files list, the prompt and the box, in one list of what happened.
class Windows : public DeviceNoticeHost, public RecoveryHost {
public:
    std::vector<std::string> events;

    void AppendDeviceLog(const std::string& line) override { events.push_back("log " + line); }
    bool AutomaticMode() override { return true; }
    void ClickButton1() override { events.push_back("click"); }
    void ShowPrompt() override { events.push_back("prompt"); }
    std::string QueryVolumeLabel(const std::string&) override { return {}; }
    std::string TimeText() override { return "10:00:00"; }
    drive::DriveKind KindOfDrive(char, bool) override { return drive::DriveKind::Stick; }
    void AppendFilesList(const std::string& line) override { events.push_back("list " + line); }
    void HidePrompt() override { events.push_back("hide"); }
    void ShowMessage(const std::string& text) override { events.push_back("message " + text); }
    void BeginFilesListUpdate() override {}
    void EndFilesListUpdate() override {}
};

const std::string kIndent(16, ' ');

TEST(RecoveryGate, OnlyAStickIsRestoredAndTheLogSaysWhyAnyOtherDriveIsNot) {
    struct Case {
        const char* what;
        std::string currentDrive;
        OneDrive drive;
        std::vector<std::string> log;  // empty: restored
    };
    OneDrive pulled;
    pulled.type = drive::kDriveNoRootDir;
    pulled.volumeRoot = false;
    pulled.target = "";
    OneDrive substituted;
    substituted.type = drive::kDriveNoRootDir;
    substituted.volumeRoot = false;
    substituted.target = "\\??\\C:\\Users\\Оля";
    OneDrive share;
    share.type = drive::kDriveRemote;
    const Case cases[] = {
        {"the stick", "E", OneDrive{}, {}},
        {"pulled out", "E", pulled,
         {"log 10:00:00:Проверка диска E:\\ не выполнена.", "log " + kIndent + "Диск не подключён: не проверяется"}},
        {"a substituted folder now", "E", substituted,
         {"log 10:00:00:Проверка диска E:\\ не выполнена.",
          "log " + kIndent + "Папка, подключённая как диск: не проверяется"}},
        {"a share now", "F", share,
         {"log 10:00:00:Проверка диска F:\\ не выполнена.", "log " + kIndent + "Сетевой диск: не проверяется"}},
        {"no arrival yet", "", OneDrive{},
         {"log 10:00:00:Проверка не выполнена.", "log " + kIndent + "Диск не подключён: не проверяется"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriveWatchState state;
        state.currentDrive = c.currentDrive;
        OneDrive facts = c.drive;
        Windows windows;
        EXPECT_EQ(MayRestoreCurrentDrive(state, facts, windows), c.log.empty());
        EXPECT_EQ(windows.events, c.log);
    }
}

// What a recovery of an absent drive says: nothing listed, the count 0, and the prompt left as it
// was (a drive with entries would hide it).
TEST(RecoveryGate, NothingRestoredIsReportedAsForAnAbsentDrive) {
    DriveWatchState state;
    state.currentDrive = "E";
    state.recoveryCount = 7;
    Windows windows;
    EXPECT_EQ(NothingRestored(state, windows), "0 файлов найденно и востановленно!!!");
    EXPECT_THAT(windows.events,
                ElementsAre("list   *   *   *  \r0 файлов найденно и востановленно!!!\r  *   *   *  "));
    EXPECT_EQ(state.recoveryCount, 0);
}

}  // namespace
}  // namespace zorvel::drivewatch
