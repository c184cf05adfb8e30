#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quarantine/QuarantineService.h"
#include "quarantine/RecordFormat.h"

namespace zorvel::quarantine {

// One item as its run's record names it, with what the later lines say became of it.
struct RecordedItem {
    int number = 0;  // 1, 2, … in the order the record names the items
    std::string when;
    ItemKind kind = ItemKind::File;
    std::string where;        // the original path; for a value "HKCU\<key>\<name>"; for a task its path "\<folder>\<name>"
    bool readable = true;     // false: the line names an item but cannot be read
    // A file: its payload file and, in runs recorded since lengths were kept, its length.
    std::string payload;
    std::optional<uint64_t> length;
    bool takenFromItsPlace = false;  // taken through a checked handle (runs recorded since that mark)
    std::optional<uint32_t> volumeSerial;  // a PC file: the volume it lay on (runs recorded since that was kept)
    // A shortcut: its bytes in shortcuts.bin (`length` as well).
    uint64_t offset = 0;
    // A start-up value.
    std::string hive;  // "HKCU" or "HKLM"
    std::string key;
    std::string valueName;
    uint32_t valueType = 0;  // REG_SZ 1 or REG_EXPAND_SZ 2
    std::string data;  // a task: its definition (XML); a list's part: that one program
    bool listPart = false;  // one program taken out of a value's list, not the whole value
    // Later lines.
    std::vector<std::string> restoredTo;
    bool deleted = false;
};

// An entry of the stick that the cure moved on the stick itself, out of the virus's hiding folder.
struct RecordedMove {
    std::string when;
    std::string from;
    std::string to;
};

struct RunRecord {
    std::optional<char> volumeLetter;
    std::optional<Volume> volume;  // a stick's run recorded since volumes were kept
    std::vector<RecordedItem> items;
    std::vector<RecordedMove> moves;  // no items: they take no number
    std::vector<std::string> problems;  // in the program's words, without the run's name
};

// Hard limits: the record is a file anyone can edit or fill with junk.
struct RecordLimits {
    size_t bytes = 64u << 20;      // read at most this much of record.txt
    size_t lines = 1'000'000;
    size_t lineBytes = 200'000;    // a path of 32,767 UTF-16 units is at most ~98 KB of UTF-8, twice in a line
    size_t items = 200'000;
};

// Reads the text of a run's record.txt (at most `limits.bytes` of it: `cutAtLimit` when the file
// was longer). Lines that do not begin with a time are the header's and are passed over; an item
// line that cannot be read still takes its number, so that the numbers of the items after it stay
// the same, and is listed as damaged.
RunRecord ReadRecord(std::string_view text, bool cutAtLimit = false, const RecordLimits& limits = {});

}  // namespace zorvel::quarantine
