#include "windows/QuarantineWindowText.h"

#include <algorithm>

#include "core/Texts.h"

namespace zorvel::windows {

using quarantine::Destination;
using quarantine::ItemKind;
using quarantine::ItemState;
using quarantine::Outcome;

std::string KindText(ItemKind kind) {
    switch (kind) {
    case ItemKind::File: return Text(TextId::KindFile);
    case ItemKind::Shortcut: return Text(TextId::KindShortcut);
    case ItemKind::StartupValue: return Text(TextId::KindStartupValue);
    case ItemKind::Folder: return Text(TextId::KindFolder);
    case ItemKind::ScheduledTask: return Text(TextId::KindTask);
    case ItemKind::Moved: return Text(TextId::KindMoved);
    }
    return "";
}

namespace {

// One decimal below ten units ("1,5 КБ"), none from ten on ("15 КБ"); rounded to the nearest.
std::string Scaled(uint64_t bytes, uint64_t unit, TextId name) {
    const uint64_t tenths = (bytes * 10 + unit / 2) / unit;
    if (tenths < 100)
        return Text(name, {std::to_string(tenths / 10) + Text(TextId::DecimalSeparator) + std::to_string(tenths % 10)});
    return Text(name, {std::to_string((bytes + unit / 2) / unit)});
}

}  // namespace

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKilo = 1024;
    // Past the gigabytes the tenths would overflow; no quarantined file comes near.
    if (bytes < kKilo) return Text(bytes == 1 ? TextId::SizeOneByte : TextId::SizeBytes, {std::to_string(bytes)});
    if (bytes < kKilo * kKilo - kKilo / 2) return Scaled(bytes, kKilo, TextId::SizeKilobytes);
    if (bytes < kKilo * kKilo * kKilo - kKilo * kKilo / 2) return Scaled(bytes, kKilo * kKilo, TextId::SizeMegabytes);
    if (bytes < (uint64_t{1} << 60)) return Scaled(bytes, kKilo * kKilo * kKilo, TextId::SizeGigabytes);
    return Text(TextId::SizeGigabytes, {std::to_string(bytes >> 30)});
}

std::string SizeText(ItemKind kind, uint64_t bytes) {
    if (kind == ItemKind::StartupValue || kind == ItemKind::Folder || kind == ItemKind::ScheduledTask ||
        kind == ItemKind::Moved)
        return "";
    return SizeText(bytes);
}

bool NeedsBytes(const quarantine::Item& item) {
    const bool holdsBytes = item.kind == ItemKind::File || item.kind == ItemKind::Shortcut;
    return holdsBytes && (item.state == ItemState::Kept || item.state == ItemState::Restored);
}

namespace {

// What is wrong with the row's bytes, empty when nothing is (or nothing is known yet).
std::string WhatIsWrong(const quarantine::Item& item, const quarantine::RunBytes* bytes) {
    if (!bytes || !NeedsBytes(item)) return {};
    if (!bytes->unreadable.empty()) return bytes->unreadable;
    const auto found = bytes->damaged.find(item.number);
    return found == bytes->damaged.end() ? std::string() : found->second;
}

}  // namespace

std::string StateText(const quarantine::Item& item, std::string_view restoredTo, const quarantine::RunBytes* bytes) {
    if (const std::string wrong = WhatIsWrong(item, bytes); !wrong.empty()) return Text(TextId::StateDamaged, {wrong});
    if (item.kind == ItemKind::Moved) return Text(TextId::StateMoved, {restoredTo});
    switch (item.state) {
    case ItemState::Kept: return Text(item.kind == ItemKind::Folder ? TextId::StateFolderRemoved : TextId::StateKept);
    case ItemState::Restored: return Text(TextId::StateRestored, {restoredTo});
    case ItemState::Deleted: return Text(TextId::StateDeleted);
    case ItemState::Damaged: return Text(TextId::StateRecordUnreadable);
    }
    return "";
}

std::string SizeText(const quarantine::Item& item, const quarantine::RunBytes* bytes) {
    if (item.size) return SizeText(item.kind, *item.size);
    if (!bytes || !bytes->unreadable.empty()) return "";
    const auto found = bytes->sizes.find(item.number);
    return SizeText(item.kind, found == bytes->sizes.end() ? 0 : found->second);
}

std::string ProblemsLine(const std::vector<std::string>& problems) {
    if (problems.empty()) return Text(TextId::QuarantineAbout);
    std::string line = Text(TextId::QuarantineNotAllRead, {problems.front()});
    if (problems.size() > 1) line += Text(TextId::QuarantineMoreProblems, {std::to_string(problems.size() - 1)});
    return line;
}

namespace {

// Several files of one stick wait for the same stick: it is named once.
std::string DistinctLines(const std::vector<Destination>& destinations) {
    std::vector<std::string> seen;
    std::string lines;
    for (const Destination& destination : destinations) {
        if (std::find(seen.begin(), seen.end(), destination.text) != seen.end()) continue;
        seen.push_back(destination.text);
        lines += destination.text + "\n";
    }
    return lines;
}

}  // namespace

std::string NotInPlaceQuestion(const std::vector<Destination>& notReady) {
    std::vector<Destination> waiting;
    std::vector<Destination> impossible;
    for (const Destination& destination : notReady)
        (destination.check == Destination::Check::Impossible ? impossible : waiting).push_back(destination);
    std::string text = Text(TextId::NotInPlaceIntro) + "\n\n" + DistinctLines(waiting);
    if (!impossible.empty()) text += "\n" + Text(TextId::NotAtAll) + "\n" + DistinctLines(impossible);
    text += "\n" + Text(TextId::NotInPlaceAsk);
    return text;
}

std::string ImpossibleText(const std::vector<Destination>& impossible, size_t restorable) {
    std::string text = Text(TextId::ImpossibleIntro) + "\n" + DistinctLines(impossible);
    if (restorable > 0) text += "\n" + Text(TextId::RestoreTheRest, {std::to_string(restorable)});
    return text;
}

std::string DeleteQuestion(size_t count) {
    return Text(TextId::DeleteQuestion, {std::to_string(count)});
}

std::string ForgetQuestion(size_t count) {
    return Text(TextId::ForgetQuestion, {std::to_string(count)});
}

std::string SummaryText(Action action, const std::vector<Outcome>& outcomes) {
    constexpr size_t kLinesShown = 10;
    const size_t done = static_cast<size_t>(std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; }));
    std::string text = Text(action == Action::Restore ? TextId::SummaryRestored : TextId::SummaryDeleted,
                            {std::to_string(done), std::to_string(outcomes.size())});
    if (outcomes.empty()) return text;
    text += "\n";
    for (size_t i = 0; i < outcomes.size() && i < kLinesShown; ++i) text += "\n" + outcomes[i].text;
    if (outcomes.size() > kLinesShown)
        text += "\n" + Text(TextId::SummaryMore, {std::to_string(outcomes.size() - kLinesShown)});
    return text;
}

}  // namespace zorvel::windows
