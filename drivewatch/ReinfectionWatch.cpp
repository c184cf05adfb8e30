#include "drivewatch/ReinfectionWatch.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "drivewatch/DrivePath.h"
#include "drivewatch/Payload.h"

namespace zorvel::drivewatch {
namespace {

constexpr std::string_view kShortcutExtension = ".lnk";

}  // namespace

bool MaskedAgain(const std::vector<RootEntry>& before, const std::vector<RootEntry>& now) {
    std::unordered_map<std::string, uint32_t> was;  // folded name -> attributes as the cure left it
    for (const RootEntry& entry : before) was.emplace(FoldName(entry.name), entry.attributes);
    std::set<std::string> names;  // full names and stems of the root's entries other than shortcuts
    for (const RootEntry& entry : now) {
        if (IsShortcutFile(entry)) continue;
        names.insert(FoldName(entry.name));
        names.insert(FoldName(Stem(entry.name)));
    }
    for (const RootEntry& entry : now) {
        const std::string folded = FoldName(entry.name);
        const auto earlier = was.find(folded);
        if (IsShortcutFile(entry)) {
            const std::string standsFor = folded.substr(0, folded.size() - kShortcutExtension.size());
            if (earlier == was.end() && names.contains(standsFor)) return true;
        } else if (earlier != was.end() && IsHiddenOrSystem(entry.attributes) && !IsHiddenOrSystem(earlier->second) &&
                   !IsSystemsOwnFolder(entry)) {
            return true;
        }
    }
    return false;
}

void ReinfectionWatch::Start(char letter, std::vector<RootEntry> root, uint64_t nowMs) {
    Stop(letter);
    drives_.push_back({letter, std::move(root), nowMs + kWatchMs, nowMs + kLookEveryMs});
}

void ReinfectionWatch::Stop(char letter) {
    std::erase_if(drives_, [letter](const Drive& drive) { return drive.letter == letter; });
}

std::optional<char> ReinfectionWatch::Tick(uint64_t nowMs, const RootLook& look) {
    std::erase_if(drives_, [nowMs](const Drive& drive) { return nowMs >= drive.until; });
    for (size_t i = 0; i < drives_.size(); ++i) {
        Drive& drive = drives_[i];
        if (nowMs < drive.nextLook) continue;
        drive.nextLook = nowMs + kLookEveryMs;
        const std::optional<std::vector<RootEntry>> now = look(drive.letter);
        if (!now || MaskedAgain(drive.root, *now)) {
            const char letter = drive.letter;
            drives_.erase(drives_.begin() + static_cast<std::ptrdiff_t>(i));
            if (now) return letter;
            --i;
        }
    }
    return std::nullopt;
}

void ReportReinfection(DriveWatchState& state, DeviceNoticeHost& host, char letter, bool firstReport) {
    state.currentDrive = std::string(1, letter);
    if (firstReport) {
        host.AppendDeviceLog(host.TimeText() + ":Этот компьютер снова заносит вирус на диск " + state.currentDrive +
                             ":\\ (вирус работает на самом компьютере)");
    }
    if (host.AutomaticMode()) {
        host.ClickButton1();
    } else {
        host.ShowPrompt();
    }
}

bool ReinfectionWatch::FirstReport(char letter) {
    if (reported_.find(letter) != std::string::npos) return false;
    reported_ += letter;
    return true;
}

}  // namespace zorvel::drivewatch
