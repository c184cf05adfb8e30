#include "quarantine/RecordReader.h"

#include <algorithm>
#include <array>

#include "core/Texts.h"

namespace zorvel::quarantine {

// record.txt, UTF-8 with a byte-order mark, lines ending in "\r\n". A few lines of header say in
// words what the lines mean; every line after them begins with the local time and a tab,
// "2026-12-17 23:21:19\t", and its fields are split by tabs (no field holds a tab or another
// control character: the writer puts '?' in their place):
//
//   том        E:\   серийный номер 1234-ABCD   метка ФЛЕШКА            the stick, once, first (new runs)
//   ярлык      <path>   shortcuts.bin   смещение <n>   длина <n>          an item: a shortcut's bytes
//   файл       <path>   payload-<n>.bin   ярлык <path> | запускался из <entry>   [длина <n>
//              [лежал на самом диске [том 1234-ABCD]]]                   an item: a file's bytes; the
//                                                                         PC's files name their volume
//   файл       <path>   остался на диске: …                              a note: the copy was kept,
//                                                                         the drive refused the deletion
//   папка      <path>   удалена: …                                       an item: a folder removed
//   автозапуск HKCU|HKLM\<key>   <name>   REG_SZ|REG_EXPAND_SZ   <data>   удалён; вернуть: reg add …
//                                                                         an item: a start-up value
//   автозапуск HKCU\<key>   Load|Run   REG_SZ|REG_EXPAND_SZ   <program>   убрана из списка программ; …
//                                                                         an item: one program of a list
//   задание    \<folder>\<name>   <its XML, '%' and control characters as %XX>   удалено из планировщика
//                                                                         an item: a scheduled task
//   перенос    <path>   <path in the root>                               no item: an entry moved out of
//                                                                         the virus's hiding folder
//   возврат    <item number>   <where it went>                           the item was put back there
//   удаление   <item number>                                             the item's bytes are gone
//
// Items are numbered 1, 2, … in the order of their lines. The reader takes every byte as hostile:
// a line it cannot read says so, an item line it cannot read still takes its number, and nothing it
// reads is trusted as a path before the restore's own checks.

namespace {

constexpr std::string_view kShortcut = "ярлык";
constexpr std::string_view kFile = "файл";
constexpr std::string_view kFolder = "папка";
constexpr std::string_view kValue = "автозапуск";
constexpr std::string_view kTask = "задание";
constexpr std::string_view kVolume = "том";
constexpr std::string_view kRestore = "возврат";
constexpr std::string_view kDelete = "удаление";
constexpr std::string_view kMove = "перенос";

// The line's fields into `fields`, which keeps its room from line to line: a record of 100,000
// lines is read without a vector made for each.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    for (size_t start = 0;;) {
        const size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

bool IsTime(std::string_view text) {
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i]) return false;
    }
    return true;
}

std::optional<uint64_t> Number(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;  // 18 digits cannot overflow
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

std::optional<uint64_t> NumberAfter(std::string_view field, std::string_view word) {
    if (!field.starts_with(word)) return std::nullopt;
    return Number(field.substr(word.size()));
}

// "payload-<n>.bin" exactly: the name is opened in the run's folder, so nothing else may pass.
bool IsPayloadName(std::string_view name) {
    constexpr std::string_view kStart = "payload-";
    constexpr std::string_view kEnd = ".bin";
    if (!name.starts_with(kStart) || !name.ends_with(kEnd) || name.size() <= kStart.size() + kEnd.size()) return false;
    const std::string_view digits = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
    return digits[0] != '0' && Number(digits).has_value();
}

bool ReadShortcut(const std::vector<std::string_view>& f, RecordedItem& item) {
    if (f.size() != 6 || f[3] != "shortcuts.bin") return false;
    const auto offset = NumberAfter(f[4], "смещение ");
    const auto length = NumberAfter(f[5], "длина ");
    if (!offset || !length) return false;
    item.offset = *offset;
    item.length = *length;
    return true;
}

bool ReadFile(const std::vector<std::string_view>& f, RecordedItem& item) {
    if (f.size() < 5 || f.size() > 8 || !IsPayloadName(f[3])) return false;
    if (!f[4].starts_with("ярлык ") && !f[4].starts_with("запускался из ")) return false;
    item.payload = f[3];
    if (f.size() >= 6) {
        item.length = NumberAfter(f[5], "длина ");
        if (!item.length) return false;
    }
    if (f.size() >= 7) {
        if (f[6] != kTakenFromItsPlace) return false;
        item.takenFromItsPlace = true;
    }
    if (f.size() == 8) {
        item.volumeSerial = SerialOfFromVolumeField(f[7]);
        if (!item.volumeSerial) return false;
    }
    return true;
}

bool ReadValue(const std::vector<std::string_view>& f, RecordedItem& item) {
    if (f.size() != 7) return false;
    item.listPart = f[6] == kListPartRemoved;
    if (!item.listPart && !f[6].starts_with("удалён")) return false;
    const size_t slash = f[2].find('\\');
    if (slash == std::string_view::npos) return false;
    item.hive = f[2].substr(0, slash);
    item.key = f[2].substr(slash + 1);
    item.valueName = f[3];
    if (f[4] == "REG_SZ")
        item.valueType = 1;
    else if (f[4] == "REG_EXPAND_SZ")
        item.valueType = 2;
    else
        return false;
    item.data = f[5];
    item.where = std::string(f[2]) + "\\" + item.valueName;
    return true;
}

bool ReadTask(const std::vector<std::string_view>& f, RecordedItem& item) {
    if (f.size() != 5 || !f[2].starts_with('\\') || !f[4].starts_with("удалено")) return false;
    if (f[3].size() > kMaxTaskXmlFieldBytes) return false;
    std::optional<std::string> xml = TaskXmlOfField(f[3]);
    if (!xml || xml->empty()) return false;
    item.data = std::move(*xml);
    return true;
}

bool ReadVolume(const std::vector<std::string_view>& f, RunRecord& run) {
    if (f.size() != 5 || f[2].size() != 3 || f[2][1] != ':' || f[2][2] != '\\' || f[2][0] < 'A' || f[2][0] > 'Z')
        return false;
    if (!f[3].starts_with("серийный номер ") || !f[4].starts_with("метка ")) return false;
    const auto serial = ParseSerial(f[3].substr(std::string_view("серийный номер ").size()));
    if (!serial) return false;
    if (!run.volume) {
        run.volumeLetter = f[2][0];
        run.volume = Volume{*serial, std::string(f[4].substr(std::string_view("метка ").size()))};
    }
    return true;
}

class Reader {
public:
    Reader(RunRecord& run, const RecordLimits& limits) : run_(run), limits_(limits) {}

    // False once reading must stop.
    bool Line(std::string_view line, size_t lineNumber, bool whole) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::vector<std::string_view>& f = head_;
        SplitFields(line.substr(0, std::min<size_t>(line.size(), kHeadBytes)), f);
        if (f.size() < 2 || !IsTime(f[0])) {
            if (!whole) Problem(lineNumber, TextId::RecordLineCutShort);
            return true;  // the header, or junk that names nothing
        }
        const std::string_view kind = f[1];
        const bool isItem = kind == kShortcut || kind == kFolder || kind == kValue || kind == kTask ||
                            (kind == kFile && !(f.size() >= 4 && f[3].starts_with("остался на диске")));
        if (isItem && run_.items.size() >= limits_.items) {
            run_.problems.push_back(Text(TextId::RecordTooManyItems, {std::to_string(limits_.items)}));
            return false;
        }
        if (!whole || line.size() > limits_.lineBytes) {
            Problem(lineNumber, whole ? TextId::RecordLineTooLong : TextId::RecordLineCutShort);
            if (isItem) AddItem(f, false, kind);
            return true;
        }
        // A line no longer than its head is split already.
        if (line.size() > kHeadBytes) SplitFields(line, fields_);
        const std::vector<std::string_view>& fields = line.size() > kHeadBytes ? fields_ : head_;
        if (isItem) {
            AddItem(fields, true, kind);
            if (!run_.items.back().readable) Problem(lineNumber, TextId::RecordLineUnreadable);
        } else if (kind == kVolume) {
            if (!ReadVolume(fields, run_)) Problem(lineNumber, TextId::RecordLineUnreadable);
        } else if (kind == kRestore || kind == kDelete) {
            Event(fields, lineNumber, kind == kDelete);
        } else if (kind == kMove) {
            Move(fields, lineNumber);
        } else if (kind != kFile) {
            Problem(lineNumber, TextId::RecordLineUnreadable);
        }
        return true;
    }

private:
    void Problem(size_t lineNumber, TextId what) {
        if (run_.problems.size() < kMaxProblems)
            run_.problems.push_back(Text(TextId::RecordLineProblem, {std::to_string(lineNumber), Text(what)}));
        else if (run_.problems.size() == kMaxProblems)
            run_.problems.push_back(Text(TextId::RecordMoreProblems));
    }

    void AddItem(const std::vector<std::string_view>& f, bool whole, std::string_view kind) {
        RecordedItem item;
        item.number = static_cast<int>(run_.items.size()) + 1;
        item.when = f[0];
        item.kind = kind == kShortcut ? ItemKind::Shortcut
                    : kind == kFile   ? ItemKind::File
                    : kind == kFolder ? ItemKind::Folder
                    : kind == kTask   ? ItemKind::ScheduledTask
                                      : ItemKind::StartupValue;
        if (f.size() >= 3) item.where = f[2];
        if (!whole) {
            item.readable = false;
        } else if (item.kind == ItemKind::Shortcut) {
            item.readable = ReadShortcut(f, item);
        } else if (item.kind == ItemKind::File) {
            item.readable = ReadFile(f, item);
        } else if (item.kind == ItemKind::StartupValue) {
            item.readable = ReadValue(f, item);
        } else if (item.kind == ItemKind::ScheduledTask) {
            item.readable = ReadTask(f, item);
        } else {
            item.readable = f.size() >= 3 && !f[2].empty();
        }
        run_.items.push_back(std::move(item));
    }

    void Event(const std::vector<std::string_view>& f, size_t lineNumber, bool deletion) {
        const auto number = f.size() >= 3 ? Number(f[2]) : std::nullopt;
        if (f.size() != (deletion ? 3u : 4u) || !number || *number == 0 || *number > run_.items.size()) {
            Problem(lineNumber, TextId::RecordLineUnreadable);
            return;
        }
        RecordedItem& item = run_.items[*number - 1];
        if (deletion)
            item.deleted = true;
        else if (item.restoredTo.size() < kMaxRestores)
            item.restoredTo.emplace_back(f[3]);
    }

    void Move(const std::vector<std::string_view>& f, size_t lineNumber) {
        if (f.size() != 4 || f[2].empty() || f[3].empty()) {
            Problem(lineNumber, TextId::RecordLineUnreadable);
            return;
        }
        if (run_.moves.size() >= limits_.items) return;
        run_.moves.push_back(RecordedMove{std::string(f[0]), std::string(f[2]), std::string(f[3])});
    }

    // What a line is, an item or not, is judged by its first bytes, before the whole is trusted.
    static constexpr size_t kHeadBytes = 256;
    static constexpr size_t kMaxProblems = 20;
    static constexpr size_t kMaxRestores = 100;
    RunRecord& run_;
    const RecordLimits& limits_;
    std::vector<std::string_view> head_;    // the fields of a line's first kHeadBytes
    std::vector<std::string_view> fields_;  // the fields of a longer line, whole
};

}  // namespace

RunRecord ReadRecord(std::string_view text, bool cutAtLimit, const RecordLimits& limits) {
    RunRecord run;
    if (text.size() > limits.bytes) {
        text = text.substr(0, limits.bytes);
        cutAtLimit = true;
    }
    Reader reader(run, limits);
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        if (++lineNumber > limits.lines) {
            run.problems.push_back(Text(TextId::RecordTooManyLines, {std::to_string(limits.lines)}));
            break;
        }
        const size_t end = text.find('\n', start);
        const bool whole = end != std::string_view::npos;
        const std::string_view line = text.substr(start, whole ? end - start : std::string_view::npos);
        if (!whole && cutAtLimit) {
            run.problems.push_back(Text(TextId::RecordTooLarge, {std::to_string(limits.bytes >> 20)}));
            break;
        }
        if (!reader.Line(line, lineNumber, whole)) break;
        start = whole ? end + 1 : text.size();
    }
    return run;
}

}  // namespace zorvel::quarantine
