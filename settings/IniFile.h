#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/TextLines.h"

namespace zorvel::settings {

// A profile (INI) file in memory: the file's bytes, and the writes made since. Names and values
// cross this class in UTF-8; inside, it keeps the file's Windows-1251 bytes, so lines it does
// not change come back exactly as they were.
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
// A single key is found by a look through its section's lines, as the platform's own profile
// functions find it; a long section is read and written whole, with ReadSectionInOrder and
// WriteNumbered.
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
    void ReadSectionInOrder(std::string_view section, TextLines& values) const;

    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    // WriteString of prefix + "1" = values[0], prefix + "2" = values[1] ..., in one look through
    // the section.
    void WriteNumbered(std::string_view section, std::string_view prefix, const TextLines& values);

    // True when a write changed anything.
    bool Modified() const { return modified_; }
    // The file's bytes with every write applied.
    std::string Bytes() const;

    static constexpr size_t kValueLimit = 2047;

private:
    // Names compared the way the file compares them: Windows-1251 letters in either case.
    // Not noexcept: the standard tables then keep each entry's hash instead of working it out
    // again at every step through a bucket.
    struct FoldedHash {
        size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };

    // A key line of the file, as read.
    struct KeyLine {
        std::string_view name;   // trimmed
        size_t valueBegin = 0;   // the value's place in the file's bytes
        size_t valueEnd = 0;
        bool bareLineFeed = false;  // the line ends in LF alone
    };
    // A value written over a key line's value.
    struct Edit {
        size_t valueEnd = 0;
        bool bareLineFeed = false;
        std::string_view value;
    };
    struct AddedKey {
        std::string_view name;
        std::string_view value;
    };
    struct Section {
        std::string_view name;
        bool fromFile = false;
        size_t bodyBegin = 0;             // its lines: after its header, up to the next header
        size_t bodyEnd = 0;
        size_t insertAt = 0;              // end of the line of its last key (or of its header)
        bool insertNeedsLineEnd = false;  // that line is the file's last and has no line end
        std::vector<AddedKey> added;      // keys written since the file was read, in order
    };

    // The first key of a name in a section: a line of the file, or else a key added since.
    struct FoundKey {
        std::optional<KeyLine> line;
        std::optional<size_t> added;  // into the section's added keys
    };

    // Calls visit(const KeyLine&) for each key line of the section in file order, until it returns false.
    template <class Visit>
    void ForEachKeyLine(const Section& section, Visit visit) const;
    FoundKey FindKey(const Section& section, std::string_view name) const;
    // The value a key line holds now.
    std::string_view ValueOf(const KeyLine& line) const;
    // Names here are Windows-1251, as the file holds them.
    const Section* FindSection(std::string_view name) const;
    Section& SectionToWrite(std::string_view utf8Name);
    void Overwrite(const KeyLine& line, std::string_view utf8Value);
    void Overwrite(AddedKey& key, std::string_view utf8Value);
    void Add(Section& section, std::string_view name, std::string_view utf8Value);
    // `utf8` as the file holds a value, valid until the next call.
    std::string_view FileValue(std::string_view utf8);
    // A copy that lives as long as this file.
    std::string_view Keep(std::string_view text);

    std::string bytes_;
    std::vector<Section> sections_;  // first occurrences in file order, then the added ones
    std::unordered_map<std::string_view, size_t, FoldedHash, FoldedEqual> sectionIndex_;
    std::map<size_t, Edit> edits_;   // by the place of the value they replace
    std::pmr::monotonic_buffer_resource written_;  // the texts written since the file was read
    std::string converted_;
    bool modified_ = false;
};

}  // namespace zorvel::settings
