#include "drivewatch/RecoveryGate.h"

#include <string>
#include <vector>

#include "core/Texts.h"

namespace zorvel::drivewatch {
namespace {

// A root with nothing in it, as the search of an absent drive finds it.
class NoRoot final : public drive::RootFolder {
public:
    void StartSearch(const std::string&) override {}
    bool NextEntry(drive::RootEntry&) override { return false; }
    void EndSearch() override {}
    void StartSearchOver(std::vector<drive::RootEntry>) override {}
    bool DeleteEntry(const std::string&) override { return false; }
    void ResetAttributes(const std::string&, uint32_t) override {}
    std::optional<std::string> ReadHead(const std::string&, size_t) override { return std::nullopt; }
};

}  // namespace

bool MayRestoreCurrentDrive(const DriveWatchState& state, drive::DriveFacts& facts, DeviceNoticeHost& log) {
    const drive::DriveKind kind = drive::KindOfDriveToRestore(facts, state.currentDrive);
    if (kind == drive::DriveKind::Stick) return true;
    const bool lettered = state.currentDrive.size() == 1 && state.currentDrive[0] >= 'A' && state.currentDrive[0] <= 'Z';
    log.AppendDeviceLog(log.TimeText() +
                        (lettered ? Text(TextId::CheckNotDoneOnDrive, {state.currentDrive}) : Text(TextId::CheckNotDone)));
    log.AppendDeviceLog(drive::NotCheckedLine(kind));
    return false;
}

std::string NothingRestored(DriveWatchState& state, RecoveryHost& host) {
    NoRoot nothing;
    return RestoreRoot(state, nothing, host);
}

}  // namespace zorvel::drivewatch
