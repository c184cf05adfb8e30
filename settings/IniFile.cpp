#include "settings/IniFile.h"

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

std::string ToFileText(std::string_view utf8) { return Utf8ToCp1251(utf8); }

}  // namespace

size_t TIniFile::FoldHash::operator()(std::string_view name) const {
    const auto& fold = Cp1251FoldTable();
    uint64_t h = 14695981039346656037u;  // FNV-1a
    for (const char c : name) {
        h ^= fold[static_cast<unsigned char>(c)];
        h *= 1099511628211u;
    }
    return static_cast<size_t>(h);
}

bool TIniFile::FoldEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    const auto& fold = Cp1251FoldTable();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

TIniFile::TIniFile(std::string bytes) : bytes_(std::move(bytes)) { Parse(); }

void TIniFile::Parse() {
    const char* data = bytes_.data();
    const size_t size = bytes_.size();
    size_t pos = 0;
    // An editor's UTF-8 mark in front of the first line would hide that line's section.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) pos = 3;

    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t current = kNone;  // outside sections and inside a repeated section: kNone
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
            const auto [it, added] = sectionIndex_.try_emplace(name, static_cast<uint32_t>(sections_.size()));
            if (!added) {
                current = kNone;
                continue;
            }
            Section& section = sections_.emplace_back();
            section.name = name;
            section.fromFile = true;
            section.insertAt = lineEnd;
            section.insertNeedsLineEnd = !terminated;
            current = sections_.size() - 1;
            continue;
        }

        const char* eq = static_cast<const char*>(std::memchr(data + first, '=', textEnd - first));
        if (eq == nullptr || current == kNone) continue;
        const size_t eqAt = static_cast<size_t>(eq - data);
        Key key;
        key.name = Trim(std::string_view(data + first, eqAt - first));
        key.valueBegin = eqAt + 1;
        key.valueEnd = textEnd;
        key.value = std::string_view(data + key.valueBegin, key.valueEnd - key.valueBegin);
        key.fromFile = true;
        key.bareLineFeed = bareLineFeed;
        const auto keyIndex = static_cast<uint32_t>(keys_.size());
        keys_.push_back(key);
        Section& section = sections_[current];
        section.keys.push_back(keyIndex);
        section.index.try_emplace(key.name, keyIndex);
        section.insertAt = lineEnd;
        section.insertNeedsLineEnd = !terminated;
    }
}

const TIniFile::Key* TIniFile::Find(std::string_view section, std::string_view ident) const {
    const auto s = sectionIndex_.find(section);
    if (s == sectionIndex_.end()) return nullptr;
    const Section& found = sections_[s->second];
    const auto k = found.index.find(ident);
    return k == found.index.end() ? nullptr : &keys_[k->second];
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
    const Key* key = Find(ToFileText(section), ToFileText(ident));
    if (key == nullptr) return std::string(defaultValue);
    return Cp1251ToUtf8(key->value.substr(0, kValueLimit));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const {
    return ParseProfileInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::ReadSection(std::string_view section, std::vector<std::string>& strings) const {
    strings.clear();
    const auto s = sectionIndex_.find(ToFileText(section));
    if (s == sectionIndex_.end()) return;
    const Section& found = sections_[s->second];
    strings.reserve(found.keys.size());
    for (const uint32_t k : found.keys) strings.push_back(Cp1251ToUtf8(keys_[k].name));
}

std::string_view TIniFile::Own(std::string text) { return owned_.emplace_back(std::move(text)); }

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    std::string bytes = ToFileText(value);
    for (char& c : bytes) {
        if (c == '\n') c = ' ';
    }
    const std::string sectionName = ToFileText(section);
    const std::string identName = ToFileText(ident);

    auto s = sectionIndex_.find(sectionName);
    if (s == sectionIndex_.end()) {
        Section& added = sections_.emplace_back();
        added.name = Own(sectionName);
        s = sectionIndex_.try_emplace(added.name, static_cast<uint32_t>(sections_.size() - 1)).first;
    }
    Section& target = sections_[s->second];
    const auto k = target.index.find(identName);
    if (k != target.index.end()) {
        Key& key = keys_[k->second];
        if (key.value == bytes) return;
        key.value = Own(std::move(bytes));
        key.replaced = true;
        modified_ = true;
        return;
    }
    Key key;
    key.name = Own(identName);
    key.value = Own(std::move(bytes));
    const auto keyIndex = static_cast<uint32_t>(keys_.size());
    keys_.push_back(key);
    target.keys.push_back(keyIndex);
    target.index.try_emplace(key.name, keyIndex);
    target.hasAddedKeys = true;
    modified_ = true;
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

std::string TIniFile::Bytes() const {
    std::string out;
    size_t extra = 0;
    for (const Key& key : keys_) {
        if (key.replaced || !key.fromFile) extra += key.name.size() + key.value.size() + 3;
    }
    for (const Section& section : sections_) extra += section.name.size() + 6;
    out.reserve(bytes_.size() + extra);

    const auto appendAddedKeys = [&](const Section& section) {
        for (const uint32_t k : section.keys) {
            const Key& key = keys_[k];
            if (key.fromFile) continue;
            out.append(key.name);
            out += '=';
            out.append(key.value);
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
            if (!key.fromFile || !key.replaced) continue;
            out.append(bytes_, copied, key.valueBegin - copied);
            out.append(key.value);
            // A CR ending the value would join a bare LF into a line end and be lost.
            if (key.bareLineFeed && !key.value.empty() && key.value.back() == '\r') out += '\r';
            copied = key.valueEnd;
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
