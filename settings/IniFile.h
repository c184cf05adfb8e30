#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    // ReadSection, then ReadString of each name in turn, in one pass: appends to `values`, for
    // each key line of the section, the value of the first key of its name.
    void ReadSectionInOrder(std::string_view section, std::vector<std::string>& values) const;

    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

    // Room for `keys` keys in all, so that a long run of writes does not grow the tables step
    // by step (each step touches fresh memory, which is what a long list costs most).
    void ReserveKeys(size_t keys);

    // True when a write changed anything.
    bool Modified() const { return modified_; }
    // The file's bytes with every write applied.
    std::string Bytes() const;

    static constexpr size_t kValueLimit = 2047;

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Key {
        std::string_view name;   // trimmed, Windows-1251
        std::string_view value;  // as read from the file (a view into bytes_) or as first written
        uint32_t section = 0;
        uint32_t order = 0;             // its place in its section's list
        uint32_t replacement = kNone;   // into replacements_: its value since
        bool fromFile = false;
        bool bareLineFeed = false;      // its line ends in LF alone
        bool indexed = false;           // the first key of its name in its section
    };
    struct Section {
        std::string_view name;
        std::vector<uint32_t> keys;       // into keys_, file order; added keys last
        size_t insertAt = 0;              // end of the line of its last key (or of its header)
        bool insertNeedsLineEnd = false;  // that line is the file's last and has no line end
        bool fromFile = false;
        bool hasAddedKeys = false;
    };
    // Open addressing, linear probing; `tag` (high hash bits) spares a look at most entries.
    struct Slot {
        uint32_t entry = 0;  // index + 1; 0 when free
        uint32_t tag = 0;
    };

    // Texts written since the file was read. Blocks never move, so views into them hold.
    class TextStore {
    public:
        char* Reserve(size_t size);  // room for `size` bytes at the returned place
        std::string_view Keep(const char* at, size_t size);  // what was put there stays
    private:
        std::vector<std::unique_ptr<char[]>> blocks_;
        char* free_ = nullptr;
        size_t room_ = 0;
    };

    void Parse();
    std::string_view ValueOf(const Key& key) const;
    uint32_t LookUpSection(std::string_view name) const;
    uint32_t LookUpKey(uint32_t section, std::string_view name) const;
    uint32_t FindSection(std::string_view name, uint64_t hash) const;
    uint32_t AddSection(std::string_view name, bool fromFile);
    uint32_t FindKey(uint32_t section, std::string_view name, uint64_t hash) const;
    const Key* Find(std::string_view section, std::string_view ident) const;
    void IndexKey(uint32_t key, uint64_t hash);
    static void Grow(std::vector<Slot>& slots, size_t count);
    void Rehash(std::vector<Slot>& slots, bool sections);

    std::string bytes_;
    std::vector<Section> sections_;  // first occurrences in file order, then added ones
    std::vector<Key> keys_;
    std::vector<std::string_view> replacements_;
    std::vector<Slot> sectionSlots_;
    std::vector<Slot> keySlots_;
    size_t indexedKeys_ = 0;
    // The load reads, and the save writes, keys in the order of their lines: the key after
    // the one last found is tried before the index.
    mutable uint32_t lastSection_ = kNone;
    mutable uint32_t lastKey_ = kNone;
    TextStore store_;
    bool modified_ = false;
};

}  // namespace zorvel::settings
