#include "quarantine/RunItems.h"

#include <utility>

#include "core/Texts.h"

namespace zorvel::quarantine {

std::string MissingBytes(const RecordedItem& item, const RunFiles& files) {
    if (!item.readable) return Text(TextId::ItemRecordUnreadable);
    if (item.kind == ItemKind::File) {
        const auto found = files.find(item.payload);
        if (found == files.end()) return Text(TextId::PayloadMissing, {item.payload});
        if (item.length && found->second != *item.length) return Text(TextId::PayloadOtherSize, {item.payload});
    } else if (item.kind == ItemKind::Shortcut) {
        const uint64_t length = item.length.value_or(0);
        const auto found = files.find("shortcuts.bin");
        if (found == files.end()) return Text(TextId::ShortcutsBinMissing);
        if (item.offset > found->second || length > found->second - item.offset) return Text(TextId::ShortcutsBinShort);
    }
    return {};
}

size_t TextBytes(const RunRecord& record) {
    size_t bytes = 0;
    for (const RecordedItem& item : record.items)
        bytes += item.when.size() + item.where.size() + (item.restoredTo.empty() ? 0 : item.restoredTo.back().size());
    for (const RecordedMove& move : record.moves) bytes += move.when.size() + move.from.size() + move.to.size();
    return bytes;
}

// A row holds no text of its own: its texts go to the listing's, and the state's words are made
// when its cell is drawn. The items of a run are mostly taken in the same second: a time the row
// before has too is kept once.
void AppendItems(uint32_t run, const RunRecord& record, Listing& listing) {
    std::string_view lastWhen;
    TextPiece lastWhenPiece;
    // The moves come last in a recovery: their rows first, newest first too.
    for (size_t i = record.moves.size(); i-- > 0;) {
        const RecordedMove& move = record.moves[i];
        Item& item = listing.items.emplace_back();
        item.run = run;
        item.number = -static_cast<int>(i + 1);
        item.kind = ItemKind::Moved;
        if (move.when != lastWhen) {
            lastWhen = move.when;
            lastWhenPiece = listing.Keep(lastWhen);
        }
        item.when = lastWhenPiece;
        item.where = listing.Keep(move.from);
        item.restoredTo = listing.Keep(move.to);
    }
    for (auto recorded = record.items.rbegin(); recorded != record.items.rend(); ++recorded) {
        Item& item = listing.items.emplace_back();
        item.run = run;
        item.number = recorded->number;
        item.kind = recorded->kind;
        // A file of an old run has its size in its run's folder, looked at only for a row drawn.
        if (recorded->kind == ItemKind::File && recorded->readable && !recorded->deleted)
            item.size = recorded->length;
        else if (recorded->kind == ItemKind::File || recorded->kind == ItemKind::Shortcut)
            item.size = recorded->length.value_or(0);
        if (recorded->when != lastWhen) {
            lastWhen = recorded->when;
            lastWhenPiece = listing.Keep(lastWhen);
        }
        item.when = lastWhenPiece;
        item.where = listing.Keep(recorded->where);
        if (recorded->deleted) {
            item.state = ItemState::Deleted;
        } else if (!recorded->readable) {
            item.state = ItemState::Damaged;
        } else if (!recorded->restoredTo.empty()) {
            item.state = ItemState::Restored;
            item.restoredTo = listing.Keep(recorded->restoredTo.back());
        }
    }
}

RunBytes CheckRunBytes(const RunRecord& record, const RunFiles& files) {
    RunBytes bytes;
    for (const RecordedItem& item : record.items) {
        if (item.deleted || !item.readable) continue;
        if (std::string missing = MissingBytes(item, files); !missing.empty()) bytes.damaged.emplace(item.number, std::move(missing));
        if (item.kind == ItemKind::File && !item.length) {
            const auto found = files.find(item.payload);
            bytes.sizes.emplace(item.number, found == files.end() ? 0 : found->second);
        }
    }
    return bytes;
}

}  // namespace zorvel::quarantine
