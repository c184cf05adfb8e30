#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ByteSink.h"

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
    ~TIniFile();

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
    // WriteString of prefix + "1" = values[0], prefix + "2" = values[1] ... in one pass over
    // the section. The values are read again when the bytes are taken: they must stay alive
    // and unchanged until then (or until a later write to the same section).
    void WriteNumbered(std::string_view section, std::string_view prefix, const std::vector<std::string>& values);

    // True when a write changed anything.
    bool Modified() const { return modified_; }
    // The file's bytes with every write applied.
    std::string Bytes() const;
    // The same bytes handed to `sink` in pieces, so that a long file never stands whole in
    // memory a second time; false as soon as the sink refuses one.
    bool WriteBytes(const ByteSink& sink) const;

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
    struct Numbered;
    // A section's keys are listed and indexed only when a single key of it is asked for: the
    // long Files list is read and written in one pass over its lines and needs neither.
    struct Section {
        std::string_view name;
        size_t bodyBegin = 0;             // its lines: after its header, up to the next header
        size_t bodyEnd = 0;
        size_t insertAt = 0;              // end of the line of its last key (or of its header)
        uint32_t keyLines = 0;
        bool insertNeedsLineEnd = false;  // that line is the file's last and has no line end
        bool fromFile = false;
        bool listed = false;              // its keys are in `keys` and in the index
        bool hasAddedKeys = false;
        std::vector<uint32_t> keys;       // into keys_, file order; added keys last
        std::unique_ptr<Numbered> numbered;  // a WriteNumbered not yet listed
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
        std::string_view Copy(std::string_view text);
    private:
        std::vector<std::unique_ptr<char[]>> blocks_;
        char* free_ = nullptr;
        size_t room_ = 0;
    };
    class Output;

    void Parse();
    std::string_view ValueOf(const Key& key) const;
    uint32_t LookUpSection(std::string_view name) const;
    uint32_t LookUpKey(uint32_t section, std::string_view name) const;
    uint32_t FindSection(std::string_view name, uint64_t hash) const;
    uint32_t AddSection(std::string_view name, bool fromFile);
    uint32_t FindKey(uint32_t section, std::string_view name, uint64_t hash) const;
    const Key* Find(std::string_view section, std::string_view ident) const;
    void ListKeys(uint32_t section) const;
    uint32_t AddKey(uint32_t section, std::string_view name, std::string_view value) const;
    void IndexKey(uint32_t key, uint64_t hash) const;
    static void Grow(std::vector<Slot>& slots, size_t count);
    void Rehash(std::vector<Slot>& slots, bool sections) const;
    bool ReadNumberedLines(const Section& section, std::vector<std::string>& values) const;
    void FindNumberedLines(Section& section) const;
    std::string_view KeepAsFileText(std::string_view utf8) const;
    void Write(Output& out) const;
    size_t OutputBound() const;

    std::string bytes_;
    // First occurrences in file order, then added ones. Their keys are listed section by
    // section as single keys are asked for, by the const reads as well.
    mutable std::vector<Section> sections_;
    std::vector<Slot> sectionSlots_;
    mutable std::vector<Key> keys_;
    mutable std::vector<std::string_view> replacements_;
    mutable std::vector<Slot> keySlots_;
    mutable size_t indexedKeys_ = 0;
    // The load reads, and the save writes, keys in the order of their lines: the key after
    // the one last found is tried before the index.
    mutable uint32_t lastSection_ = kNone;
    mutable uint32_t lastKey_ = kNone;
    mutable TextStore store_;
    bool modified_ = false;
};

// The two reads of the load, ReadBool of one key and ReadSectionInOrder of another section, by
// the rules of TIniFile, on the file's bytes as they arrive in pieces, so that a long file
// never has to stand whole in memory. It gives up where the list needs TIniFile's index of
// names (a numbered name given twice, many names off the numbering): the caller then reads
// the file whole into a TIniFile.
class TIniPieceReader {
public:
    // Appends to `list`; the two sections differ.
    TIniPieceReader(std::string_view keySection, std::string_view ident, std::string_view listSection,
                    std::vector<std::string>& list);
    TIniPieceReader(const TIniPieceReader&) = delete;
    TIniPieceReader& operator=(const TIniPieceReader&) = delete;
    ~TIniPieceReader();

    // The file's next bytes. False once it has given up.
    bool Take(std::string_view piece);
    // The end of the file. False when it has given up; `list` is then half filled.
    bool Finish();
    // The key's value read as TIniFile::ReadBool reads it.
    bool ReadBool(bool defaultValue) const;

private:
    struct State;
    void TakeLine(const char* data, size_t size);

    std::unique_ptr<State> state_;
};

}  // namespace zorvel::settings
