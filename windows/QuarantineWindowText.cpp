#include "windows/QuarantineWindowText.h"

#include <algorithm>

namespace zorvel::windows {

using quarantine::Destination;
using quarantine::ItemKind;
using quarantine::ItemState;
using quarantine::Outcome;

std::string KindText(ItemKind kind) {
    switch (kind) {
    case ItemKind::File: return "файл";
    case ItemKind::Shortcut: return "ярлык";
    case ItemKind::StartupValue: return "автозапуск";
    case ItemKind::Folder: return "папка";
    case ItemKind::ScheduledTask: return "задание";
    case ItemKind::Moved: return "перенос";
    }
    return "";
}

namespace {

// One decimal below ten units ("1,5 КБ"), none from ten on ("15 КБ"); rounded to the nearest.
std::string Scaled(uint64_t bytes, uint64_t unit, const char* name) {
    const uint64_t tenths = (bytes * 10 + unit / 2) / unit;
    if (tenths < 100) return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " " + name;
    return std::to_string((bytes + unit / 2) / unit) + " " + name;
}

}  // namespace

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKilo = 1024;
    // Past the gigabytes the tenths would overflow; no quarantined file comes near.
    if (bytes < kKilo) return std::to_string(bytes) + " байт";
    if (bytes < kKilo * kKilo - kKilo / 2) return Scaled(bytes, kKilo, "КБ");
    if (bytes < kKilo * kKilo * kKilo - kKilo * kKilo / 2) return Scaled(bytes, kKilo * kKilo, "МБ");
    if (bytes < (uint64_t{1} << 60)) return Scaled(bytes, kKilo * kKilo * kKilo, "ГБ");
    return std::to_string(bytes >> 30) + " ГБ";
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
    if (const std::string wrong = WhatIsWrong(item, bytes); !wrong.empty()) return "повреждён: " + wrong;
    if (item.kind == ItemKind::Moved) return "перенесено на флешке в " + std::string(restoredTo);
    switch (item.state) {
    case ItemState::Kept: return item.kind == ItemKind::Folder ? "папка вируса удалена с диска" : "в карантине";
    case ItemState::Restored: return "возвращён: " + std::string(restoredTo);
    case ItemState::Deleted: return "удалён";
    case ItemState::Damaged: return "повреждён: запись о нём не читается";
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
    if (problems.empty()) return "Здесь лежит то, что Зорвель забрал с флешек и с этого компьютера. Отсюда ничто не запускается.";
    std::string line = "Не всё в карантине удалось прочитать: " + problems.front();
    if (problems.size() > 1) line += " (и ещё " + std::to_string(problems.size() - 1) + ")";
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
    std::string text = "Сейчас выбранное не вернуть на место, ничего не возвращено.\n\n" + DistinctLines(waiting);
    if (!impossible.empty()) text += "\nНе вернуть совсем:\n" + DistinctLines(impossible);
    text += "\nВставьте нужную флешку и нажмите «Вернуть» ещё раз.\nИли вернуть выбранное в папку, которую вы укажете?";
    return text;
}

std::string ImpossibleText(const std::vector<Destination>& impossible, size_t restorable) {
    std::string text = "Этого не вернуть:\n" + DistinctLines(impossible);
    if (restorable > 0) text += "\nВернуть остальное (" + std::to_string(restorable) + ") на место?";
    return text;
}

std::string DeleteQuestion(size_t count) {
    return "Удалить навсегда выбранное (" + std::to_string(count) + ")?\nВернуть его потом будет нельзя.";
}

std::string ForgetQuestion(size_t count) {
    return "Забыть ваши файлы (" + std::to_string(count) +
           ")?\nЗорвель снова будет забирать такие файлы, если найдёт их на флешке рядом с вирусом.";
}

std::string SummaryText(Action action, const std::vector<Outcome>& outcomes) {
    constexpr size_t kLinesShown = 10;
    const size_t done = static_cast<size_t>(std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; }));
    std::string text = std::string(action == Action::Restore ? "Возвращено: " : "Удалено навсегда: ") +
                       std::to_string(done) + " из " + std::to_string(outcomes.size()) + ".";
    if (outcomes.empty()) return text;
    text += "\n";
    for (size_t i = 0; i < outcomes.size() && i < kLinesShown; ++i) text += "\n" + outcomes[i].text;
    if (outcomes.size() > kLinesShown)
        text += "\n… и ещё " + std::to_string(outcomes.size() - kLinesShown) + " (всё это есть в журнале устройств)";
    return text;
}

}  // namespace zorvel::windows
