#include "quarantine/RunItems.h"

#include <type_traits>
#include <utility>

namespace zorvel::quarantine {
namespace {

uint64_t SizeOf(const RunFiles& files, std::string_view name) {
    const auto found = files.find(name);
    return found == files.end() ? 0 : found->second;
}

}  // namespace

std::string MissingBytes(const RecordedItem& item, const RunFiles& files) {
    if (!item.readable) return "запись о нём не читается";
    if (item.kind == ItemKind::File) {
        const auto found = files.find(item.payload);
        if (found == files.end()) return "нет файла " + item.payload;
        if (item.length && found->second != *item.length) return "файл " + item.payload + " другого размера";
    } else if (item.kind == ItemKind::Shortcut) {
        const uint64_t length = item.length.value_or(0);
        const auto found = files.find("shortcuts.bin");
        if (found == files.end()) return "нет файла shortcuts.bin";
        if (item.offset > found->second || length > found->second - item.offset) return "shortcuts.bin короче записанного";
    }
    return {};
}

namespace {

// `Record` is RunRecord, whose texts are then taken, or const RunRecord, copied.
template <typename Record>
std::vector<Item> MakeItems(const std::string& runName, Record& record, const RunFiles& files) {
    std::vector<Item> items;
    items.reserve(record.items.size());
    for (auto recorded = record.items.rbegin(); recorded != record.items.rend(); ++recorded) {
        Item item;
        item.ref = {runName, recorded->number};
        if constexpr (std::is_const_v<Record>) {
            item.when = recorded->when;
            item.where = recorded->where;
        } else {
            item.when = std::move(recorded->when);
            item.where = std::move(recorded->where);
        }
        item.kind = recorded->kind;
        if (recorded->kind == ItemKind::File)
            item.size = recorded->length.value_or(SizeOf(files, recorded->payload));
        else if (recorded->kind == ItemKind::Shortcut)
            item.size = recorded->length.value_or(0);
        const std::string missing = recorded->deleted ? std::string() : MissingBytes(*recorded, files);
        if (recorded->deleted) {
            item.state = ItemState::Deleted;
            item.stateText = "удалён";
        } else if (!missing.empty()) {
            item.state = ItemState::Damaged;
            item.stateText = "повреждён: " + missing;
        } else if (!recorded->restoredTo.empty()) {
            item.state = ItemState::Restored;
            item.stateText = "возвращён: " + recorded->restoredTo.back();
        } else {
            item.state = ItemState::Kept;
            item.stateText = recorded->kind == ItemKind::Folder ? "папка вируса удалена с диска" : "в карантине";
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

std::vector<Item> ItemsOfRun(const std::string& runName, const RunRecord& record, const RunFiles& files) {
    return MakeItems(runName, record, files);
}

std::vector<Item> ItemsOfRun(const std::string& runName, RunRecord&& record, const RunFiles& files) {
    return MakeItems(runName, record, files);
}

}  // namespace zorvel::quarantine
