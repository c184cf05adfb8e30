#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

    // True when a write changed anything.
    bool Modified() const { return modified_; }
    // The file's bytes with every write applied.
    std::string Bytes() const;

    static constexpr size_t kValueLimit = 2047;

private:
    struct FoldHash {
        size_t operator()(std::string_view name) const;
    };
    struct FoldEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using NameIndex = std::unordered_map<std::string_view, uint32_t, FoldHash, FoldEqual>;

    struct Key {
        std::string_view name;     // trimmed, Windows-1251
        std::string_view value;    // the current value, in bytes_ or in owned_
        size_t valueBegin = 0;     // where the value stands in bytes_ (keys read from the file)
        size_t valueEnd = 0;
        bool fromFile = false;
        bool replaced = false;
        bool bareLineFeed = false;  // its line ends in LF alone
    };
    struct Section {
        std::string_view name;
        std::vector<uint32_t> keys;  // into keys_, file order; added keys last
        NameIndex index;             // first key of each name
        size_t insertAt = 0;         // end of the line of its last key (or of its header)
        bool insertNeedsLineEnd = false;  // that line is the file's last and has no line end
        bool fromFile = false;
        bool hasAddedKeys = false;
    };

    void Parse();
    const Key* Find(std::string_view section, std::string_view ident) const;
    std::string_view Own(std::string text);

    std::string bytes_;
    std::vector<Section> sections_;  // first occurrences in file order, then added ones
    NameIndex sectionIndex_;
    std::vector<Key> keys_;
    std::deque<std::string> owned_;  // texts written since; a deque keeps them in place
    bool modified_ = false;
};

}  // namespace zorvel::settings
