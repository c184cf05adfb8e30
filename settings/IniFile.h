#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvel::settings {

// A profile (INI) file in memory: built from the file's bytes, handing back the bytes with the
// writes applied. Names and values cross this class in UTF-8; inside, it keeps the file's
// Windows-1251 bytes, so lines it does not change come back exactly as they were.
//
// The rules it keeps:
// - A line ends at LF, with the CR right before it; any other CR belongs to the line's text.
// - "[name]" heads a section; "name=value" is a key of the section above it; the value is the
//   rest of the line exactly, blanks included. Lines outside any section, comments (";"),
//   lines without "=" and blank lines are skipped when reading and kept when writing.
// - Section and key names match without regard to case or blanks around them; of duplicate
//   sections or keys the first one counts.
// - Writing replaces the value in its line, or adds the key after the last key of its section,
//   or adds the section at the end. New lines end in CR LF; an LF in a value becomes a blank,
//   so a value can never start a line of its own.
// Section and key names given to it are the program's own: no "=", "]", line end or leading
// "[" or ";".
class TIniFile {
public:
    // `bytes`: the whole file, Windows-1251; empty for a file that does not exist.
    explicit TIniFile(std::string bytes);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // At most kValueLimit characters of the value come back; Default when the key is missing.
    std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const;
    int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
    // Empties `strings`, then appends the key names of the section in file order, duplicates too.
    void ReadSection(std::string_view section, std::vector<std::string>& strings) const;
    // ReadSection, then ReadString of each name in turn: appends to `values`, for each key line
    // of the section, the value of the first key of its name.
    void ReadSectionInOrder(std::string_view section, std::vector<std::string>& values) const;

    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    // WriteString of prefix + "1" = values[0], prefix + "2" = values[1] ..., with the keys
    // found in one look through the section instead of one look-up each.
    void WriteNumbered(std::string_view section, std::string_view prefix, const std::vector<std::string>& values);

    // True when a write changed anything.
    bool Modified() const { return modified_; }
    // The file's bytes with every write applied.
    std::string Bytes() const;

    static constexpr size_t kValueLimit = 2047;

private:
    // Names compared the way the file compares them: Windows-1251 letters in either case.
    // Not noexcept: the table then keeps each entry's hash instead of working it out again at
    // every step through a bucket.
    struct FoldedHash {
        size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    // Name -> place of the first entry of that name.
    using NameIndex = std::pmr::unordered_map<std::string_view, size_t, FoldedHash, FoldedEqual>;

    struct Key {
        std::string_view name;       // trimmed, Windows-1251
        std::string_view fileValue;  // its value in the file's bytes; empty for an added key
        std::string_view value;      // its value now, as the file holds it
        size_t first = 0;            // the key of its name that counts: itself or an earlier one
        bool written = false;        // `value` is no longer `fileValue`
        bool bareLineFeed = false;   // its line ends in LF alone
    };
    struct Section {
        explicit Section(std::pmr::memory_resource* arena) : index(arena) {}
        std::string_view name;
        bool fromFile = false;
        size_t insertAt = 0;              // end of the line of its last key (or of its header)
        bool insertNeedsLineEnd = false;  // that line is the file's last and has no line end
        std::vector<Key> keys;            // in file order, then the added ones
        size_t fileKeys = 0;              // how many of `keys` are lines of the file
        NameIndex index;                  // of `keys`
    };
    static constexpr size_t kMissing = SIZE_MAX;

    // Names here are Windows-1251, as the file holds them.
    size_t SectionAt(std::string_view name) const;  // into sections_, or kMissing
    static size_t KeyAt(const Section& section, std::string_view name);  // into its keys, or kMissing
    Section& AddSection(std::string_view name, bool fromFile);
    static void IndexKey(Section& section, size_t k);
    Section& SectionToWrite(std::string_view utf8Name);
    void AddKey(Section& section, std::string_view name, std::string_view utf8Value);
    void SetValue(Key& key, std::string_view utf8Value);
    // A copy that lives as long as this file, for what was written since it was read.
    std::string_view Keep(std::string_view text);

    // Holds what was written since the file was read, and the indexes' entries; freed at once.
    std::pmr::monotonic_buffer_resource arena_;
    std::string bytes_;
    std::vector<Section> sections_;  // first occurrences in file order, then the added ones
    NameIndex sectionIndex_{&arena_};
    std::string converted_;  // a value being written, as the file will hold it
    bool modified_ = false;
};

}  // namespace zorvel::settings
