#include "drivewatch/ReinfectionWatch.h"

#include <algorithm>

#include "drivewatch/DrivePath.h"
#include "drivewatch/Payload.h"

namespace zorvel::drivewatch {
namespace {

constexpr std::string_view kShortcutExtension = ".lnk";

}  // namespace

RootBaseline::RootBaseline(const std::vector<RootEntry>& root) : size_(root.size()) {
    for (const RootEntry& entry : root) {
        was_.emplace(FoldName(entry.name), entry.attributes);
        if (IsShortcutFile(entry)) continue;
        names_.insert(FoldName(entry.name));
        names_.insert(FoldName(Stem(entry.name)));
    }
}

bool RootBaseline::MaskedAgain(const std::vector<RootEntry>& now) const {
    // A mask may stand for an entry made since the cure: that one is looked for in `now`.
    const auto namedInNow = [&](const std::string& standsFor) {
        return std::any_of(now.begin(), now.end(), [&](const RootEntry& entry) {
            return !IsShortcutFile(entry) &&
                   (FoldName(entry.name) == standsFor || FoldName(Stem(entry.name)) == standsFor);
        });
    };
    for (const RootEntry& entry : now) {
        const std::string folded = FoldName(entry.name);
        const auto earlier = was_.find(folded);
        if (IsShortcutFile(entry)) {
            const std::string standsFor = folded.substr(0, folded.size() - kShortcutExtension.size());
            if (earlier == was_.end() && (names_.contains(standsFor) || namedInNow(standsFor))) return true;
        } else if (earlier != was_.end() && IsHiddenOrSystem(entry.attributes) && !IsHiddenOrSystem(earlier->second) &&
                   !IsSystemsOwnFolder(entry)) {
            return true;
        }
    }
    return false;
}

bool MaskedAgain(const std::vector<RootEntry>& before, const std::vector<RootEntry>& now) {
    return RootBaseline(before).MaskedAgain(now);
}

std::vector<RootEntry> AsTheCureLeftIt(std::vector<RootEntry> whole, const std::vector<RootEntry>& shortcutsThen) {
    std::erase_if(whole, [](const RootEntry& entry) { return IsShortcutFile(entry); });
    // A "*.lnk" search also matches short names ("notes.lnk2" as NOTES~1.LNK): that entry is in `whole`.
    for (const RootEntry& entry : shortcutsThen)
        if (IsShortcutFile(entry)) whole.push_back(entry);
    return whole;
}

void ReinfectionWatch::Start(char letter, std::vector<RootEntry> root, uint64_t nowMs) {
    Stop(letter);
    drives_.push_back({letter, RootBaseline(root), nowMs + kWatchMs, nowMs + kLookEveryMs});
}

void ReinfectionWatch::Stop(char letter) {
    std::erase_if(drives_, [letter](const Drive& drive) { return drive.letter == letter; });
}

bool ReinfectionWatch::Watches(char letter) const {
    return std::any_of(drives_.begin(), drives_.end(), [letter](const Drive& drive) { return drive.letter == letter; });
}

void ReinfectionWatch::Rebase(char letter, const std::vector<RootEntry>& root) {
    for (Drive& drive : drives_) {
        if (drive.letter == letter) drive.root = RootBaseline(root);
    }
}

std::optional<char> ReinfectionWatch::Tick(uint64_t nowMs, const RootLook& look) {
    std::erase_if(drives_, [nowMs](const Drive& drive) { return nowMs >= drive.until; });
    for (size_t i = 0; i < drives_.size(); ++i) {
        Drive& drive = drives_[i];
        if (nowMs < drive.nextLook) continue;
        drive.nextLook = nowMs + kLookEveryMs;
        const size_t wholeEvery = std::clamp<size_t>(drive.root.Size() / kEntriesPerWholeLook, 1, 10);
        const bool shortcutsOnly = drive.looks++ % wholeEvery != 0;
        const std::optional<std::vector<RootEntry>> now = look(drive.letter, shortcutsOnly);
        if (!now || drive.root.MaskedAgain(*now)) {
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
