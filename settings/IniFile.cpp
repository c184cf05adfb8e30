#include "settings/IniFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "settings/Cp1251.h"

namespace zorvel::settings {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The integer rule of the profile file: "0x"/"0X" ahead of more text is read as "$"; then
// leading blanks, a sign, and either hex digits after "$", "x", "X", "0x" or "0X" (fitting 32
// bits, taken as a signed value) or decimal digits within the signed 32-bit range; nothing after.
std::optional<int32_t> ParseProfileInteger(std::string text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.replace(0, 2, "$");
    }
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) return std::nullopt;
    uint64_t value = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(digit);
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        const uint32_t bits = static_cast<uint32_t>(value);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

// A name in the file's bytes. ASCII, which all the program's own names are, needs no change.
class FileText {
public:
    explicit FileText(std::string_view utf8) {
        if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            view_ = utf8;
        } else {
            converted_ = Utf8ToCp1251(utf8);
            view_ = converted_;
        }
    }
    std::string_view View() const { return view_; }

private:
    std::string converted_;
    std::string_view view_;
};

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 33;
    return h;
}

uint64_t FoldHash(std::string_view name) {
    const auto& fold = Cp1251FoldTable();
    uint64_t h = 14695981039346656037u;  // FNV-1a
    for (const char c : name) {
        h ^= fold[static_cast<unsigned char>(c)];
        h *= 1099511628211u;
    }
    return Mix(h);
}

uint64_t KeyHash(uint32_t section, std::string_view name) {
    return Mix(FoldHash(name) ^ (static_cast<uint64_t>(section) + 1) * 0x9E3779B97F4A7C15u);
}

bool FoldEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto& fold = Cp1251FoldTable();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

template <class Slot, class Matches>
size_t ProbeSlot(const std::vector<Slot>& slots, uint64_t hash, Matches matches) {
    const size_t mask = slots.size() - 1;
    const uint32_t tag = Tag(hash);
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        if (slots[i].entry == 0 || (slots[i].tag == tag && matches(slots[i].entry - 1))) return i;
    }
}


// One line of the file: its text runs from `begin` to `textEnd`, its line end up to `end`.
struct Line {
    size_t begin = 0;
    size_t first = 0;            // its first byte that is not a blank (textEnd on a blank line)
    size_t textEnd = 0;
    size_t end = 0;
    bool terminated = false;     // it has a line end; a CR at the very end of the file is text
    bool bareLineFeed = false;   // that line end is LF alone
};

// The line from `pos` to `end`, where `lf` is its LF (nullptr: the file ends without one).
void LineUpTo(const char* data, size_t pos, size_t end, const char* lf, Line& line) {
    line.begin = pos;
    if (lf != nullptr) {
        line.textEnd = static_cast<size_t>(lf - data);
        line.end = line.textEnd + 1;
        line.terminated = true;
        line.bareLineFeed = !(line.textEnd > pos && data[line.textEnd - 1] == '\r');
        if (!line.bareLineFeed) --line.textEnd;
    } else {
        line.textEnd = end;
        line.end = end;
        line.terminated = false;
        line.bareLineFeed = false;
    }
    size_t first = pos;
    while (first < line.textEnd && IsBlank(data[first])) ++first;
    line.first = first;
}

void ReadLine(const char* data, size_t size, size_t pos, Line& line) {
    LineUpTo(data, pos, size, static_cast<const char*>(std::memchr(data + pos, '\n', size - pos)), line);
}

// The section a line heads: none on lines not starting with "[" or without "]".
bool HeaderOnLine(const char* data, const Line& line, std::string_view& name) {
    if (line.first == line.textEnd || data[line.first] != '[') return false;
    const char* close = static_cast<const char*>(std::memchr(data + line.first, ']', line.textEnd - line.first));
    if (close == nullptr) return false;
    name = Trim(std::string_view(data + line.first + 1, static_cast<size_t>(close - data) - line.first - 1));
    return true;
}

// The key on a line of a section: none on blank lines, comments, "[" lines and lines without "=".
bool KeyOnLine(const char* data, const Line& line, std::string_view& name, size_t& valueBegin) {
    if (line.first == line.textEnd || data[line.first] == ';' || data[line.first] == '[') return false;
    const char* eq = static_cast<const char*>(std::memchr(data + line.first, '=', line.textEnd - line.first));
    if (eq == nullptr) return false;
    valueBegin = static_cast<size_t>(eq - data) + 1;
    name = Trim(std::string_view(data + line.first, valueBegin - 1 - line.first));
    return true;
}

// Calls visit(line, name, valueBegin) for each key line of a section read from the file, in file
// order, until it returns false; gives false when it was stopped.
template <typename SectionLines, typename Visit>
bool ForEachKeyLine(const char* data, const SectionLines& section, Visit visit) {
    Line line;
    for (size_t pos = section.bodyBegin; section.fromFile && pos < section.bodyEnd; pos = line.end) {
        ReadLine(data, section.bodyEnd, pos, line);
        std::string_view name;
        size_t valueBegin = 0;
        if (KeyOnLine(data, line, name, valueBegin) && !visit(line, name, valueBegin)) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number `digits` spell without a leading zero, if it is 1..limit; 0 otherwise.
size_t CountingNumber(std::string_view digits, size_t limit) {
    if (digits.empty() || digits[0] == '0') return 0;
    size_t number = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) return 0;
        number = number * 10 + static_cast<size_t>(c - '0');
        if (number > limit) return 0;
    }
    return number;
}

// A value as the file holds it: Windows-1251, an LF as a blank so that it cannot start a line.
// `out` has room for utf8.size() bytes.
size_t ToFileValue(std::string_view utf8, char* out) {
    const size_t size = Utf8ToCp1251(utf8, out);
    for (char* at = out; (at = static_cast<char*>(std::memchr(at, '\n', static_cast<size_t>(out + size - at)))) != nullptr;) {
        *at++ = ' ';
    }
    return size;
}

size_t DecimalDigits(size_t number, char* out) {
    char reversed[24];
    size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    for (size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}

constexpr auto kFreeSlot = [](uint32_t) { return false; };
constexpr size_t kFirstSlots = 16;
constexpr size_t kStoreBlock = 1 << 16;
// Key names off the numbering that the one-pass read of a section keeps apart without an index.
constexpr size_t kFewOtherNames = 64;

// Collects, for each key line of a section in turn, the value of the first key of its name,
// without an index: names that number on from one stem ("file1", "file2" ...) are told apart
// by their numbers, a few others by comparing them. A numbered name given twice, or many names
// off the numbering, need the index: Add then returns false and the values are left half done.
class FirstValues {
public:
    explicit FirstValues(std::vector<std::string>& values) : values_(values) {}

    // `value`: the whole value as the file holds it.
    bool Add(std::string_view name, std::string_view value) {
        size_t digits = name.size();
        while (digits > 0 && IsDigit(name[digits - 1])) --digits;
        const std::string_view stem = name.substr(0, digits);
        const size_t number = CountingNumber(name.substr(digits), kHighestNumber);
        if (number != 0 && !haveStem_) {
            stem_.assign(stem);
            haveStem_ = true;
        }
        if (number != 0 && FoldEqual(stem, stem_)) {
            if (number >= numberSeen_.size()) numberSeen_.resize(number + 1);
            if (numberSeen_[number]) return false;
            numberSeen_[number] = true;
            values_.push_back(Cp1251ToUtf8(value.substr(0, TIniFile::kValueLimit)));
            return true;
        }
        for (const Other& other : others_) {
            if (!FoldEqual(other.name, name)) continue;
            std::string first = values_[other.value];
            values_.push_back(std::move(first));
            return true;
        }
        if (others_.size() == kFewOtherNames) return false;
        others_.push_back({std::string(name), values_.size()});
        values_.push_back(Cp1251ToUtf8(value.substr(0, TIniFile::kValueLimit)));
        return true;
    }

private:
    // Numbers beyond it count as other names: they would make the table of seen numbers long.
    static constexpr size_t kHighestNumber = size_t{1} << 24;
    struct Other {
        std::string name;
        size_t value;  // into values_
    };

    std::vector<std::string>& values_;
    std::vector<bool> numberSeen_;
    std::string stem_;
    bool haveStem_ = false;
    std::vector<Other> others_;
};

}  // namespace

// A WriteNumbered over the lines of a section, kept as the edits it makes until the bytes are
// taken (or until a single key of the section is asked for, when it becomes ordinary writes).
struct TIniFile::Numbered {
    struct Edit {
        size_t valueBegin;
        size_t valueEnd;
        size_t item;
        bool bareLineFeed;
    };
    std::string_view prefix;  // Windows-1251
    const std::vector<std::string>* values = nullptr;
    std::vector<bool> taken;  // item i has a key line of its own in the file
    std::vector<Edit> edits;  // in line order
    size_t added = 0;         // items without one: added after the section's last key
};

// The bytes being put together, handed on in chunks: unchanged stretches of the file go
// straight through, the rest is gathered in one small buffer.
class TIniFile::Output {
public:
    explicit Output(const ByteSink& sink) : sink_(sink), buffer_(new char[kChunk]) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Append(std::string_view bytes) {
        if (bytes.empty()) return;
        last_ = bytes.back();
        any_ = true;
        if (bytes.size() > kChunk - used_) {
            Flush();
            if (bytes.size() > kChunk / 2) {
                Send(bytes);
                return;
            }
        }
        std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }
    void AppendNumber(size_t number) {
        char digits[24];
        Append(std::string_view(digits, DecimalDigits(number, digits)));
    }
    // Returns the value's last byte, 0 for an empty value.
    char AppendValue(std::string_view utf8) {
        if (utf8.size() > kChunk - used_) Flush();
        if (utf8.size() > kChunk) {
            std::string converted(utf8.size(), '\0');
            converted.resize(ToFileValue(utf8, converted.data()));
            Append(converted);
            return converted.empty() ? '\0' : converted.back();
        }
        const size_t size = ToFileValue(utf8, buffer_.get() + used_);
        used_ += size;
        if (size == 0) return '\0';
        any_ = true;
        return last_ = buffer_[used_ - 1];
    }
    bool EndsLine() const { return !any_ || last_ == '\n'; }
    // False when the sink refused a piece.
    bool Finish() {
        Flush();
        return ok_;
    }

private:
    static constexpr size_t kChunk = 128 * 1024;

    void Flush() {
        Send(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }
    void Send(std::string_view bytes) {
        if (ok_ && !bytes.empty()) ok_ = sink_(bytes);
    }

    const ByteSink& sink_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    char last_ = '\0';  // of all bytes so far
    bool any_ = false;
    bool ok_ = true;
};

char* TIniFile::TextStore::Reserve(size_t size) {
    if (room_ < size || free_ == nullptr) {
        const size_t blockSize = std::max(size, kStoreBlock);
        blocks_.push_back(std::make_unique<char[]>(blockSize));
        free_ = blocks_.back().get();
        room_ = blockSize;
    }
    return free_;
}

std::string_view TIniFile::TextStore::Keep(const char* at, size_t size) {
    free_ += size;
    room_ -= size;
    return std::string_view(at, size);
}

std::string_view TIniFile::TextStore::Copy(std::string_view text) {
    char* at = Reserve(text.size());
    text.copy(at, text.size());
    return Keep(at, text.size());
}

TIniFile::TIniFile(std::string bytes)
    : bytes_(std::move(bytes)), sectionSlots_(kFirstSlots), keySlots_(kFirstSlots) {
    Parse();
}

TIniFile::~TIniFile() = default;

std::string_view TIniFile::ValueOf(const Key& key) const {
    return key.replacement == kNone ? key.value : replacements_[key.replacement];
}

std::string_view TIniFile::KeepAsFileText(std::string_view utf8) const {
    char* at = store_.Reserve(utf8.size());
    return store_.Keep(at, ToFileValue(utf8, at));
}

uint32_t TIniFile::FindSection(std::string_view name, uint64_t hash) const {
    const size_t slot =
        ProbeSlot(sectionSlots_, hash, [&](uint32_t s) { return FoldEqual(sections_[s].name, name); });
    return sectionSlots_[slot].entry == 0 ? kNone : sectionSlots_[slot].entry - 1;
}

uint32_t TIniFile::LookUpSection(std::string_view name) const {
    if (lastSection_ != kNone && FoldEqual(sections_[lastSection_].name, name)) return lastSection_;
    const uint32_t s = FindSection(name, FoldHash(name));
    if (s != kNone) lastSection_ = s;
    return s;
}

uint32_t TIniFile::FindKey(uint32_t section, std::string_view name, uint64_t hash) const {
    const size_t slot = ProbeSlot(keySlots_, hash, [&](uint32_t k) {
        return keys_[k].section == section && FoldEqual(keys_[k].name, name);
    });
    return keySlots_[slot].entry == 0 ? kNone : keySlots_[slot].entry - 1;
}

uint32_t TIniFile::LookUpKey(uint32_t section, std::string_view name) const {
    ListKeys(section);
    if (lastKey_ != kNone && keys_[lastKey_].section == section) {
        const std::vector<uint32_t>& order = sections_[section].keys;
        const size_t next = keys_[lastKey_].order + 1;
        if (next < order.size()) {
            const Key& candidate = keys_[order[next]];
            if (candidate.indexed && FoldEqual(candidate.name, name)) return lastKey_ = order[next];
        }
    }
    const uint32_t k = FindKey(section, name, KeyHash(section, name));
    if (k != kNone) lastKey_ = k;
    return k;
}

// Room for `count` entries at half load or less.
void TIniFile::Grow(std::vector<Slot>& slots, size_t count) {
    size_t size = slots.size();
    while (count * 2 > size) size *= 2;
    slots.assign(size, Slot{});
}

uint32_t TIniFile::AddSection(std::string_view name, bool fromFile) {
    if ((sections_.size() + 1) * 2 > sectionSlots_.size()) {
        Grow(sectionSlots_, sections_.size() + 1);
        Rehash(sectionSlots_, true);
    }
    const auto index = static_cast<uint32_t>(sections_.size());
    Section& section = sections_.emplace_back();
    section.name = name;
    section.fromFile = fromFile;
    const uint64_t hash = FoldHash(name);
    sectionSlots_[ProbeSlot(sectionSlots_, hash, kFreeSlot)] = {index + 1, Tag(hash)};
    return index;
}

void TIniFile::IndexKey(uint32_t key, uint64_t hash) const {
    if ((indexedKeys_ + 1) * 2 > keySlots_.size()) {
        Grow(keySlots_, indexedKeys_ + 1);
        Rehash(keySlots_, false);
    }
    keys_[key].indexed = true;
    ++indexedKeys_;
    keySlots_[ProbeSlot(keySlots_, hash, kFreeSlot)] = {key + 1, Tag(hash)};
}

void TIniFile::Rehash(std::vector<Slot>& slots, bool sections) const {
    const auto place = [&](uint64_t hash, uint32_t index) {
        slots[ProbeSlot(slots, hash, kFreeSlot)] = {index + 1, Tag(hash)};
    };
    if (sections) {
        for (uint32_t s = 0; s < sections_.size(); ++s) place(FoldHash(sections_[s].name), s);
    } else {
        for (uint32_t k = 0; k < keys_.size(); ++k) {
            if (keys_[k].indexed) place(KeyHash(keys_[k].section, keys_[k].name), k);
        }
    }
}

// Finds the sections and where each one's lines run; their keys are left for later.
void TIniFile::Parse() {
    const char* data = bytes_.data();
    const size_t size = bytes_.size();
    size_t pos = 0;
    // An editor's UTF-8 mark in front of the first line would hide that line's section.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) pos = 3;

    uint32_t current = kNone;  // outside sections and inside a repeated section: kNone
    Line line;
    for (; pos < size; pos = line.end) {
        ReadLine(data, size, pos, line);
        if (line.first == line.textEnd || data[line.first] == ';') continue;

        if (data[line.first] == '[') {
            std::string_view name;
            if (!HeaderOnLine(data, line, name)) continue;
            if (current != kNone) sections_[current].bodyEnd = line.begin;
            if (FindSection(name, FoldHash(name)) != kNone) {
                current = kNone;
                continue;
            }
            current = AddSection(name, true);
            Section& section = sections_[current];
            section.bodyBegin = line.end;
            section.bodyEnd = size;
            section.insertAt = line.end;
            section.insertNeedsLineEnd = !line.terminated;
            continue;
        }

        if (current == kNone || std::memchr(data + line.first, '=', line.textEnd - line.first) == nullptr) continue;
        Section& section = sections_[current];
        ++section.keyLines;
        section.insertAt = line.end;
        section.insertNeedsLineEnd = !line.terminated;
    }
}

uint32_t TIniFile::AddKey(uint32_t section, std::string_view name, std::string_view value) const {
    const auto keyIndex = static_cast<uint32_t>(keys_.size());
    Key& key = keys_.emplace_back();
    key.name = name;
    key.value = value;
    key.section = section;
    key.order = static_cast<uint32_t>(sections_[section].keys.size());
    sections_[section].keys.push_back(keyIndex);
    sections_[section].hasAddedKeys = true;
    IndexKey(keyIndex, KeyHash(section, name));
    lastKey_ = keyIndex;
    return keyIndex;
}

void TIniFile::ListKeys(uint32_t s) const {
    Section& section = sections_[s];
    if (section.listed) return;
    section.listed = true;
    const size_t needed = keys_.size() + section.keyLines;
    if (needed > keys_.capacity()) keys_.reserve(std::max(needed, keys_.capacity() * 2));
    section.keys.reserve(section.keyLines);

    const char* data = bytes_.data();
    ForEachKeyLine(data, section, [&](const Line& line, std::string_view name, size_t valueBegin) {
        const auto keyIndex = static_cast<uint32_t>(keys_.size());
        Key& key = keys_.emplace_back();
        key.name = name;
        key.value = std::string_view(data + valueBegin, line.textEnd - valueBegin);
        key.section = s;
        key.order = static_cast<uint32_t>(section.keys.size());
        key.fromFile = true;
        key.bareLineFeed = line.bareLineFeed;
        section.keys.push_back(keyIndex);
        const uint64_t hash = KeyHash(s, name);
        if (FindKey(s, name, hash) == kNone) IndexKey(keyIndex, hash);
        return true;
    });

    if (!section.numbered) return;
    // The numbered write becomes what single writes would have made of it.
    const std::unique_ptr<Numbered> numbered = std::move(section.numbered);
    const std::vector<std::string>& values = *numbered->values;
    auto edit = numbered->edits.begin();
    for (const uint32_t k : section.keys) {
        if (edit == numbered->edits.end()) break;
        Key& key = keys_[k];
        if (static_cast<size_t>(key.value.data() - data) != edit->valueBegin) continue;
        key.replacement = static_cast<uint32_t>(replacements_.size());
        replacements_.push_back(KeepAsFileText(values[edit->item]));
        ++edit;
    }
    for (size_t item = 0; item < values.size(); ++item) {
        if (numbered->taken[item]) continue;
        char* at = store_.Reserve(numbered->prefix.size() + 24);
        numbered->prefix.copy(at, numbered->prefix.size());
        const std::string_view name =
            store_.Keep(at, numbered->prefix.size() + DecimalDigits(item + 1, at + numbered->prefix.size()));
        AddKey(s, name, KeepAsFileText(values[item]));
    }
}

const TIniFile::Key* TIniFile::Find(std::string_view section, std::string_view ident) const {
    const uint32_t s = LookUpSection(FileText(section).View());
    if (s == kNone) return nullptr;
    const uint32_t k = LookUpKey(s, FileText(ident).View());
    return k == kNone ? nullptr : &keys_[k];
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
    const Key* key = Find(section, ident);
    if (key == nullptr) return std::string(defaultValue);
    return Cp1251ToUtf8(ValueOf(*key).substr(0, kValueLimit));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const {
    return ParseProfileInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::ReadSection(std::string_view section, std::vector<std::string>& strings) const {
    strings.clear();
    const uint32_t s = LookUpSection(FileText(section).View());
    if (s == kNone) return;
    ListKeys(s);
    strings.reserve(sections_[s].keys.size());
    for (const uint32_t k : sections_[s].keys) strings.push_back(Cp1251ToUtf8(keys_[k].name));
}

// The one pass of ReadSectionInOrder over a section's lines, without listing its keys. When
// the names need the index it gives up, leaving `values` as it was, and returns false.
bool TIniFile::ReadNumberedLines(const Section& section, std::vector<std::string>& values) const {
    const size_t start = values.size();
    values.reserve(start + section.keyLines);
    FirstValues first(values);
    const char* data = bytes_.data();
    const bool done = ForEachKeyLine(data, section, [&](const Line& line, std::string_view name, size_t valueBegin) {
        return first.Add(name, std::string_view(data + valueBegin, line.textEnd - valueBegin));
    });
    if (!done) values.resize(start);
    return done;
}

void TIniFile::ReadSectionInOrder(std::string_view section, std::vector<std::string>& values) const {
    const uint32_t s = LookUpSection(FileText(section).View());
    if (s == kNone) return;
    if (!sections_[s].listed && !sections_[s].numbered && ReadNumberedLines(sections_[s], values)) return;
    ListKeys(s);
    values.reserve(values.size() + sections_[s].keys.size());
    for (const uint32_t k : sections_[s].keys) {
        const Key& key = keys_[k];
        const Key& first = key.indexed ? key : keys_[FindKey(s, key.name, KeyHash(s, key.name))];
        values.push_back(Cp1251ToUtf8(ValueOf(first).substr(0, kValueLimit)));
    }
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    char* at = store_.Reserve(value.size());
    const std::string_view bytes(at, ToFileValue(value, at));

    const FileText sectionName(section);
    const FileText identName(ident);
    uint32_t s = LookUpSection(sectionName.View());
    if (s != kNone) {
        const uint32_t k = LookUpKey(s, identName.View());
        if (k != kNone) {
            Key& key = keys_[k];
            if (ValueOf(key) == bytes) return;
            const std::string_view kept = store_.Keep(at, bytes.size());
            if (key.replacement == kNone) {
                key.replacement = static_cast<uint32_t>(replacements_.size());
                replacements_.push_back(kept);
            } else {
                replacements_[key.replacement] = kept;
            }
            modified_ = true;
            return;
        }
    }
    const std::string_view kept = store_.Keep(at, bytes.size());
    if (s == kNone) {
        s = AddSection(store_.Copy(sectionName.View()), false);
        sections_[s].listed = true;
    }
    AddKey(s, store_.Copy(identName.View()), kept);
    modified_ = true;
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WriteNumbered(std::string_view section, std::string_view prefix,
                             const std::vector<std::string>& values) {
    if (values.empty()) return;
    const FileText sectionName(section);
    uint32_t s = LookUpSection(sectionName.View());
    if (s != kNone && (sections_[s].listed || sections_[s].numbered)) {
        std::string ident(prefix);
        for (size_t i = 0; i < values.size(); ++i) {
            ident.resize(prefix.size());
            ident += std::to_string(i + 1);
            WriteString(section, ident, values[i]);
        }
        return;
    }
    if (s == kNone) s = AddSection(store_.Copy(sectionName.View()), false);
    auto numbered = std::make_unique<Numbered>();
    numbered->prefix = store_.Copy(FileText(prefix).View());
    numbered->values = &values;
    numbered->taken.assign(values.size(), false);
    Section& target = sections_[s];

    const char* data = bytes_.data();
    std::string converted;
    ForEachKeyLine(data, target, [&](const Line& line, std::string_view name, size_t valueBegin) {
        if (name.size() <= numbered->prefix.size() ||
            !FoldEqual(name.substr(0, numbered->prefix.size()), numbered->prefix)) {
            return true;
        }
        const size_t number = CountingNumber(name.substr(numbered->prefix.size()), values.size());
        if (number == 0 || numbered->taken[number - 1]) return true;
        numbered->taken[number - 1] = true;
        const std::string& value = values[number - 1];
        converted.resize(value.size());
        const std::string_view now(data + valueBegin, line.textEnd - valueBegin);
        if (now != std::string_view(converted.data(), ToFileValue(value, converted.data()))) {
            numbered->edits.push_back({valueBegin, line.textEnd, number - 1, line.bareLineFeed});
        }
        return true;
    });
    numbered->added = static_cast<size_t>(std::count(numbered->taken.begin(), numbered->taken.end(), false));
    if (!numbered->edits.empty() || numbered->added != 0) modified_ = true;
    target.numbered = std::move(numbered);
}

size_t TIniFile::OutputBound() const {
    size_t bound = bytes_.size();
    for (const std::string_view replaced : replacements_) bound += replaced.size() + 1;
    for (const Key& key : keys_) {
        if (!key.fromFile) bound += key.name.size() + key.value.size() + 3;
    }
    for (const Section& section : sections_) {
        bound += section.name.size() + 6;
        if (!section.numbered) continue;
        const Numbered& numbered = *section.numbered;
        for (const Numbered::Edit& edit : numbered.edits) bound += (*numbered.values)[edit.item].size() + 1;
        for (size_t item = 0; numbered.added != 0 && item < numbered.values->size(); ++item) {
            if (!numbered.taken[item]) bound += numbered.prefix.size() + 24 + (*numbered.values)[item].size();
        }
    }
    return bound;
}

void TIniFile::Write(Output& out) const {
    const char* data = bytes_.data();
    size_t copied = 0;
    const auto copyUpTo = [&](size_t pos) {
        out.Append(std::string_view(data + copied, pos - copied));
        copied = pos;
    };
    const auto appendAddedKeys = [&](const Section& section) {
        if (section.numbered) {
            const Numbered& numbered = *section.numbered;
            for (size_t item = 0; item < numbered.values->size(); ++item) {
                if (numbered.taken[item]) continue;
                out.Append(numbered.prefix);
                out.AppendNumber(item + 1);
                out.Append('=');
                out.AppendValue((*numbered.values)[item]);
                out.Append(kLineEnd);
            }
            return;
        }
        for (const uint32_t k : section.keys) {
            const Key& key = keys_[k];
            if (key.fromFile) continue;
            out.Append(key.name);
            out.Append('=');
            out.Append(ValueOf(key));
            out.Append(kLineEnd);
        }
    };

    // Sections read from the file come in file order and their keys in line order, so the
    // edits come in rising order of position and the untouched bytes are copied between them.
    for (const Section& section : sections_) {
        if (!section.fromFile) continue;
        bool adds = false;
        if (section.numbered) {
            for (const Numbered::Edit& edit : section.numbered->edits) {
                copyUpTo(edit.valueBegin);
                const char last = out.AppendValue((*section.numbered->values)[edit.item]);
                // A CR ending the value would join a bare LF into a line end and be lost.
                if (edit.bareLineFeed && last == '\r') out.Append('\r');
                copied = edit.valueEnd;
            }
            adds = section.numbered->added != 0;
        } else if (section.listed) {
            for (const uint32_t k : section.keys) {
                const Key& key = keys_[k];
                if (!key.fromFile || key.replacement == kNone) continue;
                const size_t valueBegin = static_cast<size_t>(key.value.data() - data);
                copyUpTo(valueBegin);
                const std::string_view value = replacements_[key.replacement];
                out.Append(value);
                if (key.bareLineFeed && !value.empty() && value.back() == '\r') out.Append('\r');
                copied = valueBegin + key.value.size();
            }
            adds = section.hasAddedKeys;
        }
        if (adds) {
            copyUpTo(section.insertAt);
            if (section.insertNeedsLineEnd) out.Append(kLineEnd);
            appendAddedKeys(section);
        }
    }
    copyUpTo(bytes_.size());

    for (const Section& section : sections_) {
        if (section.fromFile) continue;
        if (!out.EndsLine()) out.Append(kLineEnd);
        out.Append('[');
        out.Append(section.name);
        out.Append(']');
        out.Append(kLineEnd);
        appendAddedKeys(section);
    }
}

bool TIniFile::WriteBytes(const ByteSink& sink) const {
    Output out(sink);
    Write(out);
    return out.Finish();
}

std::string TIniFile::Bytes() const {
    std::string bytes;
    bytes.reserve(OutputBound());
    WriteBytes([&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

struct TIniPieceReader::State {
    State(std::string_view keySection, std::string_view ident, std::string_view listSection,
          std::vector<std::string>& list)
        : keySection(FileText(keySection).View()),
          ident(FileText(ident).View()),
          listSection(FileText(listSection).View()),
          values(list) {}

    enum class In { kOther, kKeySection, kListSection };
    std::string keySection;
    std::string ident;
    std::string listSection;
    FirstValues values;
    std::optional<std::string> value;  // of the key, once found
    std::string pending;               // a line begun in an earlier piece
    In in = In::kOther;
    bool keySectionSeen = false;
    bool listSectionSeen = false;
    bool firstLine = true;
    bool gaveUp = false;
};

TIniPieceReader::TIniPieceReader(std::string_view keySection, std::string_view ident, std::string_view listSection,
                                 std::vector<std::string>& list)
    : state_(std::make_unique<State>(keySection, ident, listSection, list)) {}

TIniPieceReader::~TIniPieceReader() = default;

bool TIniPieceReader::Take(std::string_view piece) {
    State& s = *state_;
    const char* at = piece.data();
    const char* const end = at + piece.size();
    while (at != end && !s.gaveUp) {
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (lf == nullptr) {
            s.pending.append(at, end);
            break;
        }
        if (s.pending.empty()) {
            TakeLine(at, static_cast<size_t>(lf + 1 - at));
        } else {
            s.pending.append(at, lf + 1);
            TakeLine(s.pending.data(), s.pending.size());
            s.pending.clear();
        }
        at = lf + 1;
    }
    return !s.gaveUp;
}

bool TIniPieceReader::Finish() {
    State& s = *state_;
    if (!s.pending.empty() && !s.gaveUp) TakeLine(s.pending.data(), s.pending.size());
    s.pending.clear();
    return !s.gaveUp;
}

// One line, with its LF if it has one: the rules of TIniFile::Parse and of the key lines.
void TIniPieceReader::TakeLine(const char* data, size_t size) {
    State& s = *state_;
    if (s.firstLine) {
        s.firstLine = false;
        // An editor's UTF-8 mark in front of the first line would hide that line's section.
        if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
            data += 3;
            size -= 3;
        }
    }
    Line line;
    LineUpTo(data, 0, size, size != 0 && data[size - 1] == '\n' ? data + size - 1 : nullptr, line);
    if (line.first == line.textEnd || data[line.first] == ';') return;
    std::string_view name;
    if (data[line.first] == '[') {
        if (!HeaderOnLine(data, line, name)) return;
        // Only the first of repeated sections counts.
        s.in = State::In::kOther;
        if (FoldEqual(name, s.listSection)) {
            if (!s.listSectionSeen) s.in = State::In::kListSection;
            s.listSectionSeen = true;
        } else if (FoldEqual(name, s.keySection)) {
            if (!s.keySectionSeen) s.in = State::In::kKeySection;
            s.keySectionSeen = true;
        }
        return;
    }
    size_t valueBegin = 0;
    if (s.in == State::In::kOther || !KeyOnLine(data, line, name, valueBegin)) return;
    const std::string_view value(data + valueBegin, line.textEnd - valueBegin);
    if (s.in == State::In::kListSection) {
        if (!s.values.Add(name, value)) s.gaveUp = true;
    } else if (!s.value && FoldEqual(name, s.ident)) {
        s.value = Cp1251ToUtf8(value.substr(0, TIniFile::kValueLimit));
    }
}

bool TIniPieceReader::ReadBool(bool defaultValue) const {
    return ParseProfileInteger(state_->value.value_or("")).value_or(defaultValue ? 1 : 0) != 0;
}

}  // namespace zorvel::settings
