// libFuzzer target: any bytes as a run's record.txt, read with the default limits and with small
// ones, then listed against a folder and checked for a restore as the service does; and the same
// bytes as the run's hashes.txt. Built and run by tools/fuzz-record.
//
// The first input byte is the run's letter (any other byte: the PC's run); the rest is the record.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quarantine/PlaceChecks.h"
#include "quarantine/RecordReader.h"
#include "quarantine/RestoreDecisions.h"
#include "quarantine/RunHashes.h"
#include "quarantine/RunItems.h"

namespace {

using namespace zorvel::quarantine;

void Require(bool holds, const char* property, const std::string& detail = "") {
    if (holds) return;
    std::fprintf(stderr, "record reader property broken: %s [%s]\n", property, detail.c_str());
    std::abort();
}

// What a path that passed the checks must never hold, looked at name by name.
void RequireSafe(const std::string& path, char letter) {
    Require(path.size() >= 4 && path[1] == ':' && path[2] == '\\', "a full drive path", path);
    if (letter) Require(path[0] == letter || path[0] == letter + ('a' - 'A'), "on the run's drive", path);
    for (size_t start = 3; start <= path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view name(path.data() + start, end - start);
        Require(!name.empty() && name != "." && name != "..", "no empty, . or .. name", path);
        Require(name.find_first_of(":/") == std::string_view::npos, "no stream or /", path);
        for (const char c : name) Require(static_cast<unsigned char>(c) >= 0x20, "no control character", path);
        start = end + 1;
    }
}

void Check(std::string_view text, const RecordLimits& limits, char letter) {
    const RunRecord run = ReadRecord(text, false, limits);
    Require(run.items.size() <= limits.items, "items within the limit");
    for (size_t i = 0; i < run.items.size(); ++i) {
        const RecordedItem& item = run.items[i];
        Require(item.number == static_cast<int>(i) + 1, "numbers in order");
        if (item.readable && item.kind == ItemKind::File) {
            Require(item.payload.starts_with("payload-") && item.payload.ends_with(".bin") &&
                        item.payload.find_first_of("\\/:.") == item.payload.size() - 4,
                    "a payload name is a plain name of the run's folder", item.payload);
        }
        Require(item.restoredTo.size() <= 100, "restores within the limit");
        if (!RefusedPath(item.where, letter)) RequireSafe(item.where, letter);
        if (item.readable && item.kind == ItemKind::StartupValue && !RefusedRegistryPlace(item.hive, item.key, item.valueName, item.listPart))
            Require(item.hive == "HKCU" || item.hive == "HKLM", "a start-up hive", item.hive);
        std::string words;
        const auto check = CheckItem(item, run, letter, true, Volume{1, "X"}, words);
        Require(!words.empty(), "a check says why");
        if (check == Destination::Check::Ready && item.kind == ItemKind::ScheduledTask)
            Require(IsTaskPath(item.where) && !item.data.empty(), "a task goes back only under a task path", item.where);
        else if (check == Destination::Check::Ready && item.kind != ItemKind::StartupValue)
            RequireSafe(item.where, letter);
        if (!letter && (item.kind == ItemKind::File || item.kind == ItemKind::Shortcut)) {
            // A stick of serial 1 in the letter now: only a file recorded on it goes back there.
            std::string driveWords = words;
            const auto onStick = CheckPcDrive(item, PcDriveNow{2, 1u}, check, driveWords);
            if (onStick == Destination::Check::Ready)
                Require(item.volumeSerial == 1u, "a PC file goes back only onto the volume it lay on", item.where);
        }
    }
    const RunFiles files = {{"shortcuts.bin", 1000}, {"payload-1.bin", 10}, {"payload-2.bin", 0}};
    Listing listing;
    AppendItems(3, run, listing);
    const std::vector<Item>& items = listing.items;
    Require(run.moves.size() <= limits.items, "moves within the limit");
    Require(items.size() == run.items.size() + run.moves.size(), "every item and every move listed");
    Require(listing.texts.size() <= TextBytes(run), "the rows' texts within what the record holds");
    const RunBytes bytes = CheckRunBytes(run, files);
    for (const Item& item : items) {
        // A move is no item: it names nothing that a restore or a deletion could reach.
        if (item.kind == ItemKind::Moved) {
            Require(item.number < 0 && static_cast<size_t>(-item.number) <= run.moves.size(), "a move's row numbers a move");
            const RecordedMove& move = run.moves[static_cast<size_t>(-item.number) - 1];
            Require(listing.Text(item.where) == move.from && listing.Text(item.restoredTo) == move.to &&
                        !move.from.empty() && !move.to.empty(),
                    "a move's row is its record's move", move.from);
            continue;
        }
        Require(item.number > 0, "an item's row numbers an item");
        const RecordedItem& recorded = run.items[static_cast<size_t>(item.number) - 1];
        Require(item.run == 3 && listing.Text(item.where) == recorded.where && listing.Text(item.when) == recorded.when,
                "a row is its record's item", recorded.where);
        // The look at the bytes judges only what the record leaves in the quarantine.
        if (bytes.damaged.contains(item.number))
            Require(item.state == ItemState::Kept || item.state == ItemState::Restored, "damage found only for kept bytes");
        if (!item.size) Require(bytes.sizes.contains(item.number), "a size unknown to the record comes with the bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char letter = data[0] >= 'A' && data[0] <= 'Z' ? static_cast<char>(data[0]) : '\0';
    Check(text, RecordLimits{}, letter);
    Check(text, RecordLimits{.bytes = 2048, .lines = 40, .lineBytes = 300, .items = 8}, letter);
    for (const auto& [payload, digest] : ReadRunHashes(text)) {
        Require(payload.starts_with("payload-") && payload.ends_with(".bin") &&
                    payload.find_first_of("\\/:.") == payload.size() - 4,
                "a hashed payload is a plain name of the run's folder", payload);
        Require(digest.sha256.size() == 64 && digest.sha256.find_first_not_of("0123456789abcdef") == std::string::npos,
                "a hash is 64 lower-case hex digits", digest.sha256);
    }
    return 0;
}
