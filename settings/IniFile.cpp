#include "settings/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "settings/Cp1251.h"

namespace zorvel::settings {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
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

// A value as the file holds it: Windows-1251, an LF as a blank so that it cannot start a line.
void ToFileValue(std::string_view utf8, std::string& value) {
    value.resize(utf8.size());
    value.resize(Utf8ToCp1251(utf8, value.data()));
    for (char& c : value) {
        if (c == '\n') c = ' ';
    }
}

// The number `digits` spell without a leading zero, if it is 1..limit; 0 otherwise.
size_t CountingNumber(std::string_view digits, size_t limit) {
    if (digits.empty() || digits[0] == '0') return 0;
    size_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<size_t>(c - '0');
        if (number > limit) return 0;
    }
    return number;
}

// One line of the file: its text, then its line end (LF or CR LF; none on a last line without one).
struct Line {
    std::string_view text;
    size_t end = 0;  // where the next line begins
    bool terminated = false;
    bool bareLineFeed = false;
};

Line LineAt(std::string_view bytes, size_t begin) {
    Line line;
    const size_t lf = bytes.find('\n', begin);
    if (lf == std::string_view::npos) {
        line.text = bytes.substr(begin);
        line.end = bytes.size();
        return line;
    }
    line.end = lf + 1;
    line.terminated = true;
    line.bareLineFeed = lf == begin || bytes[lf - 1] != '\r';
    line.text = bytes.substr(begin, lf - begin - (line.bareLineFeed ? 0 : 1));
    return line;
}

}  // namespace

size_t TIniFile::FoldedHash::operator()(std::string_view name) const {
    const auto& fold = Cp1251FoldTable();
    uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : name) {
        hash ^= fold[static_cast<unsigned char>(c)];
        hash *= 1099511628211u;
    }
    return static_cast<size_t>(hash);
}

bool TIniFile::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    const auto& fold = Cp1251FoldTable();
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])]) return false;
    }
    return true;
}

TIniFile::TIniFile(std::string bytes) : bytes_(std::move(bytes)) {
    const std::string_view all(bytes_);
    // An editor's UTF-8 mark in front of the first line would hide that line's section.
    size_t pos = all.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
    Section* current = nullptr;  // none outside sections and inside a repeated section
    while (pos < all.size()) {
        const Line line = LineAt(all, pos);
        pos = line.end;
        const size_t first = line.text.find_first_not_of(kBlanks);
        if (first == std::string_view::npos || line.text[first] == ';') continue;
        const std::string_view text = line.text.substr(first);

        if (text[0] == '[') {
            const size_t close = text.find(']');
            if (close == std::string_view::npos) continue;
            const std::string_view name = Trim(text.substr(1, close - 1));
            current = SectionAt(name) != kMissing ? nullptr : &AddSection(name, true);
            if (current != nullptr) {
                current->insertAt = line.end;
                current->insertNeedsLineEnd = !line.terminated;
            }
            continue;
        }

        const size_t eq = text.find('=');
        if (current == nullptr || eq == std::string_view::npos) continue;
        Key key;
        key.name = Trim(text.substr(0, eq));
        key.fileValue = key.value = text.substr(eq + 1);
        key.bareLineFeed = line.bareLineFeed;
        current->keys.push_back(key);
        current->insertAt = line.end;
        current->insertNeedsLineEnd = !line.terminated;
    }
    for (Section& section : sections_) {
        section.fileKeys = section.keys.size();
        section.index.reserve(section.keys.size());
        for (size_t k = 0; k < section.keys.size(); ++k) IndexKey(section, k);
    }
}

size_t TIniFile::SectionAt(std::string_view name) const {
    const auto found = sectionIndex_.find(name);
    return found == sectionIndex_.end() ? kMissing : found->second;
}

size_t TIniFile::KeyAt(const Section& section, std::string_view name) {
    const auto found = section.index.find(name);
    return found == section.index.end() ? kMissing : found->second;
}

TIniFile::Section& TIniFile::AddSection(std::string_view name, bool fromFile) {
    sectionIndex_.emplace(name, sections_.size());
    Section& section = sections_.emplace_back(&arena_);
    section.name = name;
    section.fromFile = fromFile;
    return section;
}

void TIniFile::IndexKey(Section& section, size_t k) {
    // A name already there keeps its first key.
    section.keys[k].first = section.index.try_emplace(section.keys[k].name, k).first->second;
}

TIniFile::Section& TIniFile::SectionToWrite(std::string_view utf8Name) {
    const std::string name = Utf8ToCp1251(utf8Name);
    const size_t s = SectionAt(name);
    return s == kMissing ? AddSection(Keep(name), false) : sections_[s];
}

void TIniFile::AddKey(Section& section, std::string_view name, std::string_view utf8Value) {
    Key key;
    key.name = Keep(name);
    ToFileValue(utf8Value, converted_);
    key.value = Keep(converted_);
    key.written = true;
    section.keys.push_back(key);
    IndexKey(section, section.keys.size() - 1);
    modified_ = true;
}

void TIniFile::SetValue(Key& key, std::string_view utf8Value) {
    ToFileValue(utf8Value, converted_);
    if (key.value == converted_) return;
    key.value = Keep(converted_);
    key.written = true;
    modified_ = true;
}

std::string_view TIniFile::Keep(std::string_view text) {
    char* copy = static_cast<char*>(arena_.allocate(text.size() + 1, 1));
    return std::string_view(copy, text.copy(copy, text.size()));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
    const size_t s = SectionAt(Utf8ToCp1251(section));
    if (s == kMissing) return std::string(defaultValue);
    const size_t k = KeyAt(sections_[s], Utf8ToCp1251(ident));
    if (k == kMissing) return std::string(defaultValue);
    return Cp1251ToUtf8(sections_[s].keys[k].value.substr(0, kValueLimit));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const {
    return ParseProfileInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::ReadSection(std::string_view section, std::vector<std::string>& strings) const {
    strings.clear();
    const size_t s = SectionAt(Utf8ToCp1251(section));
    if (s == kMissing) return;
    strings.reserve(sections_[s].keys.size());
    for (const Key& key : sections_[s].keys) strings.push_back(Cp1251ToUtf8(key.name));
}

void TIniFile::ReadSectionInOrder(std::string_view section, std::vector<std::string>& values) const {
    const size_t s = SectionAt(Utf8ToCp1251(section));
    if (s == kMissing) return;
    const Section& found = sections_[s];
    values.reserve(values.size() + found.keys.size());
    for (const Key& key : found.keys) values.push_back(Cp1251ToUtf8(found.keys[key.first].value.substr(0, kValueLimit)));
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    Section& target = SectionToWrite(section);
    const std::string name = Utf8ToCp1251(ident);
    const size_t k = KeyAt(target, name);
    if (k == kMissing) {
        AddKey(target, name, value);
    } else {
        SetValue(target.keys[k], value);
    }
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WriteNumbered(std::string_view section, std::string_view prefix,
                             const std::vector<std::string>& values) {
    if (values.empty()) return;
    Section& target = SectionToWrite(section);
    std::string name = Utf8ToCp1251(prefix);
    const size_t prefixSize = name.size();
    // The first key of each numbered name, in one look through the section.
    std::vector<size_t> keyOf(values.size(), kMissing);
    for (size_t k = 0; k < target.keys.size(); ++k) {
        const std::string_view candidate = target.keys[k].name;
        if (candidate.size() <= prefixSize || !FoldedEqual{}(candidate.substr(0, prefixSize), name)) continue;
        const size_t number = CountingNumber(candidate.substr(prefixSize), values.size());
        if (number != 0 && keyOf[number - 1] == kMissing) keyOf[number - 1] = k;
    }
    const size_t adding = static_cast<size_t>(std::count(keyOf.begin(), keyOf.end(), kMissing));
    target.keys.reserve(target.keys.size() + adding);
    target.index.reserve(target.index.size() + adding);
    for (size_t i = 0; i < values.size(); ++i) {
        if (keyOf[i] != kMissing) {
            SetValue(target.keys[keyOf[i]], values[i]);
            continue;
        }
        name.resize(prefixSize);
        name += std::to_string(i + 1);
        AddKey(target, name, values[i]);
    }
}

std::string TIniFile::Bytes() const {
    // Room for the longest the file can get, so that a long one is never copied as it grows;
    // room that is not written costs next to nothing.
    size_t room = bytes_.size();
    for (const Section& section : sections_) {
        room += section.name.size() + 6;
        for (const Key& key : section.keys) room += key.name.size() + key.value.size() + 4;
    }
    std::string out;
    out.reserve(room);
    size_t copied = 0;  // the file's bytes up to here are in `out`
    const auto copyUpTo = [&](size_t pos) {
        out.append(bytes_, copied, pos - copied);
        copied = pos;
    };
    const auto appendAddedKeys = [&](const Section& section) {
        for (size_t k = section.fileKeys; k < section.keys.size(); ++k) {
            const Key& key = section.keys[k];
            out.append(key.name).append("=").append(key.value).append(kLineEnd);
        }
    };

    // Sections from the file come in file order and their keys in line order, so the edits
    // come in rising order of position, with the untouched bytes copied between them.
    for (const Section& section : sections_) {
        if (!section.fromFile) continue;
        for (size_t k = 0; k < section.fileKeys; ++k) {
            const Key& key = section.keys[k];
            if (!key.written) continue;
            const size_t valueBegin = static_cast<size_t>(key.fileValue.data() - bytes_.data());
            copyUpTo(valueBegin);
            out.append(key.value);
            // A CR ending the value would join a bare LF into a line end and be lost.
            if (key.bareLineFeed && key.value.ends_with('\r')) out.push_back('\r');
            copied = valueBegin + key.fileValue.size();
        }
        if (section.keys.size() > section.fileKeys) {
            copyUpTo(section.insertAt);
            if (section.insertNeedsLineEnd) out.append(kLineEnd);
            appendAddedKeys(section);
        }
    }
    copyUpTo(bytes_.size());

    for (const Section& section : sections_) {
        if (section.fromFile) continue;
        if (!out.empty() && !out.ends_with('\n')) out.append(kLineEnd);
        out.append("[").append(section.name).append("]").append(kLineEnd);
        appendAddedKeys(section);
    }
    return out;
}

}  // namespace zorvel::settings
