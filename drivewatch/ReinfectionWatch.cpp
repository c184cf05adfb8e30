#include "drivewatch/ReinfectionWatch.h"

#include <algorithm>

#include "core/Texts.h"
#include "drive/DrivePath.h"
#include "cure/Payload.h"

namespace zorvel::drivewatch {
namespace {

constexpr std::string_view kShortcutExtension = ".lnk";

}  // namespace

RootBaseline::RootBaseline(const std::vector<drive::RootEntry>& root) : size_(root.size()) {
    for (const drive::RootEntry& entry : root) {
        was_.emplace(drive::FoldName(entry.name), entry.attributes);
        if (cure::IsShortcutFile(entry)) continue;
        names_.insert(drive::FoldName(entry.name));
        names_.insert(drive::FoldName(cure::Stem(entry.name)));
    }
}

bool RootBaseline::MaskedAgain(const std::vector<drive::RootEntry>& now) const {
    // A mask may stand for an entry made since the cure: that one is looked for in `now`.
    const auto namedInNow = [&](const std::string& standsFor) {
        return std::any_of(now.begin(), now.end(), [&](const drive::RootEntry& entry) {
            return !cure::IsShortcutFile(entry) &&
                   (drive::FoldName(entry.name) == standsFor || drive::FoldName(cure::Stem(entry.name)) == standsFor);
        });
    };
    for (const drive::RootEntry& entry : now) {
        const std::string folded = drive::FoldName(entry.name);
        const auto earlier = was_.find(folded);
        if (cure::IsShortcutFile(entry)) {
            const std::string standsFor = folded.substr(0, folded.size() - kShortcutExtension.size());
            if (earlier == was_.end() && (names_.contains(standsFor) || namedInNow(standsFor))) return true;
        } else if (earlier != was_.end() && drive::IsHiddenOrSystem(entry.attributes) && !drive::IsHiddenOrSystem(earlier->second) &&
                   !cure::IsSystemsOwnFolder(entry)) {
            return true;
        }
    }
    return false;
}

bool MaskedAgain(const std::vector<drive::RootEntry>& before, const std::vector<drive::RootEntry>& now) {
    return RootBaseline(before).MaskedAgain(now);
}

std::vector<drive::RootEntry> AsTheCureLeftIt(std::vector<drive::RootEntry> whole, const std::vector<drive::RootEntry>& shortcutsThen) {
    std::erase_if(whole, [](const drive::RootEntry& entry) { return cure::IsShortcutFile(entry); });
    // A "*.lnk" search also matches short names ("notes.lnk2" as NOTES~1.LNK): that entry is in `whole`.
    for (const drive::RootEntry& entry : shortcutsThen)
        if (cure::IsShortcutFile(entry)) whole.push_back(entry);
    return whole;
}

void ReinfectionWatch::Start(char letter, std::vector<drive::RootEntry> root, uint64_t nowMs) {
    std::erase_if(drives_, [letter](const Drive& drive) { return drive.letter == letter; });
    drives_.push_back({letter, RootBaseline(root), nowMs + kWatchMs, nowMs + kLookEveryMs});
}

void ReinfectionWatch::Stop(char letter) {
    std::erase_if(drives_, [letter](const Drive& drive) { return drive.letter == letter; });
    std::erase(maskedByLeftWorm_, letter);
}

void ReinfectionWatch::SetMaskedByLeftWorm(char letter, bool masked) {
    std::erase(maskedByLeftWorm_, letter);
    if (masked) maskedByLeftWorm_ += letter;
}

bool ReinfectionWatch::MaskedByLeftWorm(char letter) const { return maskedByLeftWorm_.find(letter) != std::string::npos; }

bool ReinfectionWatch::Watches(char letter) const {
    return std::any_of(drives_.begin(), drives_.end(), [letter](const Drive& drive) { return drive.letter == letter; });
}

void ReinfectionWatch::Rebase(char letter, const std::vector<drive::RootEntry>& root) {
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
        const std::optional<std::vector<drive::RootEntry>> now = look(drive.letter, shortcutsOnly);
        if (!now || drive.root.MaskedAgain(*now)) {
            const char letter = drive.letter;
            drives_.erase(drives_.begin() + static_cast<std::ptrdiff_t>(i));
            if (now) return letter;
            --i;
        }
    }
    return std::nullopt;
}

bool ReportReinfection(DriveWatchState& state, DeviceNoticeHost& host, char letter, bool firstReport) {
    state.currentDrive = std::string(1, letter);
    if (firstReport) {
        host.AppendDeviceLog(host.TimeText() + Text(TextId::Reinfection, {state.currentDrive}));
    }
    if (host.AutomaticMode()) return true;
    host.ShowPrompt();
    return false;
}

bool ReinfectionWatch::FirstReport(char letter) {
    if (reported_.find(letter) != std::string::npos) return false;
    reported_ += letter;
    return true;
}

}  // namespace zorvel::drivewatch
