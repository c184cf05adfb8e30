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

constexpr auto kFreeSlot = [](uint32_t) { return false; };
constexpr size_t kFirstSlots = 16;
constexpr size_t kStoreBlock = 1 << 16;

}  // namespace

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

TIniFile::TIniFile(std::string bytes)
    : bytes_(std::move(bytes)), sectionSlots_(kFirstSlots), keySlots_(kFirstSlots) {
    Parse();
}

std::string_view TIniFile::ValueOf(const Key& key) const {
    return key.replacement == kNone ? key.value : replacements_[key.replacement];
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

void TIniFile::IndexKey(uint32_t key, uint64_t hash) {
    if ((indexedKeys_ + 1) * 2 > keySlots_.size()) {
        Grow(keySlots_, indexedKeys_ + 1);
        Rehash(keySlots_, false);
    }
    keys_[key].indexed = true;
    ++indexedKeys_;
    keySlots_[ProbeSlot(keySlots_, hash, kFreeSlot)] = {key + 1, Tag(hash)};
}

void TIniFile::Rehash(std::vector<Slot>& slots, bool sections) {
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

void TIniFile::Parse() {
    const char* data = bytes_.data();
    const size_t size = bytes_.size();
    size_t pos = 0;
    // An editor's UTF-8 mark in front of the first line would hide that line's section.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) pos = 3;

    // Room for every key line at once: growing step by step would touch far more memory. A key
    // line holds an "=", so junk without them reserves nothing. The index still grows with the
    // names actually found, which a file of one name repeated keeps small.
    const auto count = [&](char c) { return static_cast<size_t>(std::count(bytes_.begin(), bytes_.end(), c)); };
    keys_.reserve(std::min(count('\n') + 1, count('=')));

    uint32_t current = kNone;  // outside sections and inside a repeated section: kNone
    while (pos < size) {
        const size_t lineBegin = pos;
        const char* lf = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        size_t textEnd;
        size_t lineEnd;
        bool terminated;
        bool bareLineFeed = false;
        if (lf != nullptr) {
            textEnd = static_cast<size_t>(lf - data);
            lineEnd = textEnd + 1;
            if (textEnd > lineBegin && data[textEnd - 1] == '\r') {
                --textEnd;
            } else {
                bareLineFeed = true;
            }
            terminated = true;
        } else {
            textEnd = size;
            lineEnd = size;
            terminated = false;  // a CR here stays part of the text, as it would inside a line
        }
        pos = lineEnd;

        size_t first = lineBegin;
        while (first < textEnd && IsBlank(data[first])) ++first;
        if (first == textEnd || data[first] == ';') continue;

        if (data[first] == '[') {
            const char* close = static_cast<const char*>(std::memchr(data + first, ']', textEnd - first));
            if (close == nullptr) continue;
            const std::string_view name =
                Trim(std::string_view(data + first + 1, static_cast<size_t>(close - data) - first - 1));
            if (FindSection(name, FoldHash(name)) != kNone) {
                current = kNone;
                continue;
            }
            current = AddSection(name, true);
            sections_[current].insertAt = lineEnd;
            sections_[current].insertNeedsLineEnd = !terminated;
            continue;
        }

        const char* eq = static_cast<const char*>(std::memchr(data + first, '=', textEnd - first));
        if (eq == nullptr || current == kNone) continue;
        const size_t valueBegin = static_cast<size_t>(eq - data) + 1;
        const auto keyIndex = static_cast<uint32_t>(keys_.size());
        Key& key = keys_.emplace_back();
        key.name = Trim(std::string_view(data + first, valueBegin - 1 - first));
        key.value = std::string_view(data + valueBegin, textEnd - valueBegin);
        key.section = current;
        key.fromFile = true;
        key.bareLineFeed = bareLineFeed;
        Section& section = sections_[current];
        key.order = static_cast<uint32_t>(section.keys.size());
        section.keys.push_back(keyIndex);
        section.insertAt = lineEnd;
        section.insertNeedsLineEnd = !terminated;
        const uint64_t hash = KeyHash(current, key.name);
        if (FindKey(current, key.name, hash) == kNone) IndexKey(keyIndex, hash);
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
    strings.reserve(sections_[s].keys.size());
    for (const uint32_t k : sections_[s].keys) strings.push_back(Cp1251ToUtf8(keys_[k].name));
}

void TIniFile::ReadSectionInOrder(std::string_view section, std::vector<std::string>& values) const {
    const uint32_t s = LookUpSection(FileText(section).View());
    if (s == kNone) return;
    values.reserve(values.size() + sections_[s].keys.size());
    for (const uint32_t k : sections_[s].keys) {
        const Key& key = keys_[k];
        const Key& first = key.indexed ? key : keys_[FindKey(s, key.name, KeyHash(s, key.name))];
        values.push_back(Cp1251ToUtf8(ValueOf(first).substr(0, kValueLimit)));
    }
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    char* at = store_.Reserve(value.size());
    const size_t size = Utf8ToCp1251(value, at);
    std::replace(at, at + size, '\n', ' ');
    const std::string_view bytes(at, size);

    const FileText sectionName(section);
    const FileText identName(ident);
    uint32_t s = LookUpSection(sectionName.View());
    if (s != kNone) {
        const uint32_t k = LookUpKey(s, identName.View());
        if (k != kNone) {
            Key& key = keys_[k];
            if (ValueOf(key) == bytes) return;
            const std::string_view kept = store_.Keep(at, size);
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
    const std::string_view kept = store_.Keep(at, size);
    const auto keepName = [&](std::string_view name) {
        char* place = store_.Reserve(name.size());
        name.copy(place, name.size());
        return store_.Keep(place, name.size());
    };
    if (s == kNone) s = AddSection(keepName(sectionName.View()), false);
    const auto keyIndex = static_cast<uint32_t>(keys_.size());
    Key& key = keys_.emplace_back();
    key.name = keepName(identName.View());
    key.value = kept;
    key.section = s;
    key.order = static_cast<uint32_t>(sections_[s].keys.size());
    sections_[s].keys.push_back(keyIndex);
    sections_[s].hasAddedKeys = true;
    IndexKey(keyIndex, KeyHash(s, key.name));
    lastKey_ = keyIndex;
    modified_ = true;
}

void TIniFile::ReserveKeys(size_t keys) {
    keys_.reserve(keys);
    if (keys * 2 > keySlots_.size()) {
        Grow(keySlots_, keys);
        Rehash(keySlots_, false);
    }
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

std::string TIniFile::Bytes() const {
    std::string out;
    size_t extra = 0;
    for (const std::string_view replaced : replacements_) extra += replaced.size();
    for (const Key& key : keys_) {
        if (!key.fromFile) extra += key.name.size() + key.value.size() + 3;
    }
    for (const Section& section : sections_) extra += section.name.size() + 6;
    out.reserve(bytes_.size() + extra);

    const auto appendAddedKeys = [&](const Section& section) {
        for (const uint32_t k : section.keys) {
            const Key& key = keys_[k];
            if (key.fromFile) continue;
            out.append(key.name);
            out += '=';
            out.append(ValueOf(key));
            out.append(kLineEnd);
        }
    };

    // Sections read from the file come in file order and their keys in line order, so the
    // edits come in rising order of position and the untouched bytes are copied between them.
    size_t copied = 0;
    for (const Section& section : sections_) {
        if (!section.fromFile) continue;
        for (const uint32_t k : section.keys) {
            const Key& key = keys_[k];
            if (!key.fromFile || key.replacement == kNone) continue;
            const size_t valueBegin = static_cast<size_t>(key.value.data() - bytes_.data());
            out.append(bytes_, copied, valueBegin - copied);
            const std::string_view value = replacements_[key.replacement];
            out.append(value);
            // A CR ending the value would join a bare LF into a line end and be lost.
            if (key.bareLineFeed && !value.empty() && value.back() == '\r') out += '\r';
            copied = valueBegin + key.value.size();
        }
        if (section.hasAddedKeys) {
            out.append(bytes_, copied, section.insertAt - copied);
            copied = section.insertAt;
            if (section.insertNeedsLineEnd) out.append(kLineEnd);
            appendAddedKeys(section);
        }
    }
    out.append(bytes_, copied, bytes_.size() - copied);

    for (const Section& section : sections_) {
        if (section.fromFile) continue;
        if (!out.empty() && out.back() != '\n') out.append(kLineEnd);
        out += '[';
        out.append(section.name);
        out += ']';
        out.append(kLineEnd);
        appendAddedKeys(section);
    }
    return out;
}

}  // namespace zorvel::settings
