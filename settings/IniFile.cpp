#include "settings/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/Cp1251.h"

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

bool IsComment(std::string_view text) { return text.starts_with(';'); }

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

// Finds the sections and where each one's lines run.
TIniFile::TIniFile(std::string bytes) : bytes_(std::move(bytes)) {
    const std::string_view all(bytes_);
    // An editor's UTF-8 mark in front of the first line would hide that line's section.
    size_t pos = all.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
    Section* current = nullptr;  // none outside sections and inside a repeated section
    while (pos < all.size()) {
        const Line line = LineAt(all, pos);
        pos = line.end;
        const std::string_view text = line.text.substr(std::min(line.text.size(), line.text.find_first_not_of(kBlanks)));
        if (text.empty() || IsComment(text)) continue;

        if (text[0] == '[') {
            const size_t close = text.find(']');
            if (close == std::string_view::npos) continue;
            if (current != nullptr) current->bodyEnd = static_cast<size_t>(line.text.data() - all.data());
            const std::string_view name = Trim(text.substr(1, close - 1));
            current = nullptr;
            if (FindSection(name) != nullptr) continue;
            sectionIndex_.emplace(name, sections_.size());
            current = &sections_.emplace_back();
            current->name = name;
            current->fromFile = true;
            current->bodyBegin = line.end;
            current->bodyEnd = all.size();
        } else if (current == nullptr || text.find('=') == std::string_view::npos) {
            continue;
        }
        // Keys written since go after the section's last key line, or after its header.
        current->insertAt = line.end;
        current->insertNeedsLineEnd = !line.terminated;
    }
}

template <class Visit>
void TIniFile::ForEachKeyLine(const Section& section, Visit visit) const {
    const std::string_view all(bytes_);
    for (size_t pos = section.bodyBegin; pos < section.bodyEnd;) {
        const Line line = LineAt(all.substr(0, section.bodyEnd), pos);
        pos = line.end;
        const std::string_view text = Trim(line.text);
        const size_t eq = text.find('=');
        if (text.empty() || IsComment(text) || text[0] == '[' || eq == std::string_view::npos) continue;
        KeyLine key;
        key.name = Trim(text.substr(0, eq));
        key.valueBegin = static_cast<size_t>(text.data() - all.data()) + eq + 1;
        key.valueEnd = static_cast<size_t>(line.text.data() - all.data()) + line.text.size();
        key.bareLineFeed = line.bareLineFeed;
        if (!visit(key)) return;
    }
}

std::string_view TIniFile::ValueOf(const KeyLine& line) const {
    const auto edit = edits_.find(line.valueBegin);
    if (edit != edits_.end()) return edit->second.value;
    return std::string_view(bytes_).substr(line.valueBegin, line.valueEnd - line.valueBegin);
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    const auto found = sectionIndex_.find(name);
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

TIniFile::Section& TIniFile::SectionToWrite(std::string_view utf8Name) {
    const std::string name = Utf8ToCp1251(utf8Name);
    if (const Section* found = FindSection(name); found != nullptr) return sections_[found - sections_.data()];
    const std::string_view kept = Keep(name);
    sectionIndex_.emplace(kept, sections_.size());
    Section& section = sections_.emplace_back();
    section.name = kept;
    return section;
}

std::string_view TIniFile::Keep(std::string_view text) {
    char* copy = static_cast<char*>(written_.allocate(text.size() + 1, 1));
    return std::string_view(copy, text.copy(copy, text.size()));
}

std::string_view TIniFile::FileValue(std::string_view utf8) {
    ToFileValue(utf8, converted_);
    return converted_;
}

void TIniFile::Overwrite(const KeyLine& line, std::string_view utf8Value) {
    const std::string_view value = FileValue(utf8Value);
    if (value == ValueOf(line)) return;
    edits_[line.valueBegin] = Edit{line.valueEnd, line.bareLineFeed, Keep(value)};
    modified_ = true;
}

void TIniFile::Overwrite(AddedKey& key, std::string_view utf8Value) {
    const std::string_view value = FileValue(utf8Value);
    if (value == key.value) return;
    key.value = Keep(value);
    modified_ = true;
}

void TIniFile::Add(Section& section, std::string_view name, std::string_view utf8Value) {
    section.added.push_back({Keep(name), Keep(FileValue(utf8Value))});
    modified_ = true;
}

TIniFile::FoundKey TIniFile::FindKey(const Section& section, std::string_view name) const {
    FoundKey found;
    ForEachKeyLine(section, [&](const KeyLine& line) {
        if (FoldedEqual{}(line.name, name)) found.line = line;
        return !found.line;
    });
    for (size_t k = 0; !found.line && k < section.added.size(); ++k) {
        if (FoldedEqual{}(section.added[k].name, name)) {
            found.added = k;
            break;
        }
    }
    return found;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
    const Section* found = FindSection(Utf8ToCp1251(section));
    if (found == nullptr) return std::string(defaultValue);
    const FoundKey key = FindKey(*found, Utf8ToCp1251(ident));
    if (key.line) return Cp1251ToUtf8(ValueOf(*key.line).substr(0, kValueLimit));
    if (key.added) return Cp1251ToUtf8(found->added[*key.added].value.substr(0, kValueLimit));
    return std::string(defaultValue);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const {
    return ParseProfileInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::ReadSection(std::string_view section, std::vector<std::string>& strings) const {
    strings.clear();
    const Section* found = FindSection(Utf8ToCp1251(section));
    if (found == nullptr) return;
    ForEachKeyLine(*found, [&](const KeyLine& line) {
        strings.push_back(Cp1251ToUtf8(line.name));
        return true;
    });
    for (const AddedKey& key : found->added) strings.push_back(Cp1251ToUtf8(key.name));
}

void TIniFile::ReadSectionInOrder(std::string_view section, TextLines& values) const {
    const Section* found = FindSection(Utf8ToCp1251(section));
    if (found == nullptr) return;
    const size_t lines = static_cast<size_t>(
        std::count(bytes_.begin() + found->bodyBegin, bytes_.begin() + found->bodyEnd, '\n') + 1);
    // The values take less than the section's lines in UTF-8. Reserved at once: under Wine fresh
    // memory costs about 3 ms a megabyte to touch, and a buffer grown by doubling is touched twice.
    values.reserve(lines + found->added.size(),
                   Utf8SizeOfCp1251(std::string_view(bytes_).substr(found->bodyBegin, found->bodyEnd - found->bodyBegin)));
    // Each name's first key, by the place of its value in `values`. An added key's name is
    // never a line's, nor another added key's.
    // The program writes its keys as a prefix and a counting number ("file1", "file2"…): those
    // are found by their number in a table, with no hashing; 100,000 look-ups in a hash table
    // took most of the load. The prefix is the first such name's. Any other name goes to the hash
    // table, whose entries come from one arena: under Wine an allocation each made it take as long
    // as the rest of the load. Which way a name goes depends on its folded letters alone, so two
    // names that match always meet in the same place.
    std::optional<std::string_view> prefix;
    std::vector<size_t> firstByNumber;  // the number's first value's place + 1; 0 while none
    const auto numberOf = [&](std::string_view name) -> size_t {
        size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
        const size_t number = CountingNumber(name.substr(digits), lines);
        if (number == 0) return 0;
        if (!prefix) {
            prefix = name.substr(0, digits);
            firstByNumber.assign(lines + 1, 0);
        }
        return FoldedEqual{}(name.substr(0, digits), *prefix) ? number : 0;
    };
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_map<std::string_view, size_t, FoldedHash, FoldedEqual> firstOf(&arena);
    ForEachKeyLine(*found, [&](const KeyLine& line) {
        std::optional<size_t> earlier;  // the place of the first value of the same name
        if (const size_t number = numberOf(line.name); number != 0) {
            size_t& first = firstByNumber[number];
            if (first != 0) earlier = first - 1;
            else first = values.size() + 1;
        } else if (const auto [first, isFirst] = firstOf.try_emplace(line.name, values.size()); !isFirst) {
            earlier = first->second;
        }
        if (earlier) {
            values.push_back(values[*earlier]);
        } else {
            values.AddWritten(
                [&](std::string& text) { AppendCp1251AsUtf8(ValueOf(line).substr(0, kValueLimit), text); });
        }
        return true;
    });
    for (const AddedKey& key : found->added) {
        values.AddWritten([&](std::string& text) { AppendCp1251AsUtf8(key.value.substr(0, kValueLimit), text); });
    }
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    Section& target = SectionToWrite(section);
    const std::string name = Utf8ToCp1251(ident);
    const FoundKey key = FindKey(target, name);
    if (key.line) {
        Overwrite(*key.line, value);
    } else if (key.added) {
        Overwrite(target.added[*key.added], value);
    } else {
        Add(target, name, value);
    }
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WriteNumbered(std::string_view section, std::string_view prefix,
                             const TextLines& values) {
    if (values.empty()) return;
    Section& target = SectionToWrite(section);
    std::string name = Utf8ToCp1251(prefix);
    const size_t prefixSize = name.size();
    // The item a key's name numbers, 1 based; 0 for other names.
    const auto itemOf = [&](std::string_view keyName) -> size_t {
        if (keyName.size() <= prefixSize || !FoldedEqual{}(keyName.substr(0, prefixSize), name)) return 0;
        return CountingNumber(keyName.substr(prefixSize), values.size());
    };
    std::vector<bool> written(values.size(), false);  // the first key of the item's name is found
    ForEachKeyLine(target, [&](const KeyLine& line) {
        const size_t item = itemOf(line.name);
        if (item != 0 && !written[item - 1]) {
            written[item - 1] = true;
            Overwrite(line, values[item - 1]);
        }
        return true;
    });
    for (AddedKey& key : target.added) {
        const size_t item = itemOf(key.name);
        if (item != 0 && !written[item - 1]) {
            written[item - 1] = true;
            Overwrite(key, values[item - 1]);
        }
    }
    target.added.reserve(target.added.size() + static_cast<size_t>(std::count(written.begin(), written.end(), false)));
    for (size_t i = 0; i < values.size(); ++i) {
        if (written[i]) continue;
        name.resize(prefixSize);
        name += std::to_string(i + 1);
        Add(target, name, values[i]);
    }
}

std::string TIniFile::Bytes() const {
    // Room for the longest the file can get, so that a long one is never copied as it grows.
    size_t room = bytes_.size();
    for (const auto& [at, edit] : edits_) room += edit.value.size() + 1;
    for (const Section& section : sections_) {
        room += section.name.size() + 6;
        for (const AddedKey& key : section.added) room += key.name.size() + key.value.size() + 3;
    }
    std::string out;
    out.reserve(room);
    size_t copied = 0;  // the file's bytes up to here are in `out`
    const auto copyUpTo = [&](size_t pos) {
        out.append(bytes_, copied, pos - copied);
        copied = pos;
    };
    const auto appendAdded = [&](const Section& section) {
        for (const AddedKey& key : section.added) out.append(key.name).append("=").append(key.value).append(kLineEnd);
    };

    // Sections from the file come in file order, so their edits and added keys come in rising
    // order of place, with the untouched bytes copied between them.
    for (const Section& section : sections_) {
        if (!section.fromFile) continue;
        // An empty value ending the file starts right where the last section's lines end.
        const auto end = edits_.upper_bound(section.bodyEnd);
        for (auto edit = edits_.lower_bound(section.bodyBegin); edit != end; ++edit) {
            copyUpTo(edit->first);
            out.append(edit->second.value);
            // A CR ending the value would join a bare LF into a line end and be lost.
            if (edit->second.bareLineFeed && edit->second.value.ends_with('\r')) out.push_back('\r');
            copied = edit->second.valueEnd;
        }
        if (section.added.empty()) continue;
        copyUpTo(section.insertAt);
        if (section.insertNeedsLineEnd) out.append(kLineEnd);
        appendAdded(section);
    }
    copyUpTo(bytes_.size());

    for (const Section& section : sections_) {
        if (section.fromFile) continue;
        if (!out.empty() && !out.ends_with('\n')) out.append(kLineEnd);
        out.append("[").append(section.name).append("]").append(kLineEnd);
        appendAdded(section);
    }
    return out;
}

}  // namespace zorvel::settings
