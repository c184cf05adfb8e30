#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Exception.h"
#include "core/Texts.h"

namespace zorvel::quarantine {

// One item of the quarantine: the run folder it lies in ("2026-12-17 23-21-19 E") and its number
// among that run's items, in the order the record names them (1, 2, …). Stable for as long as the
// run exists.
struct ItemRef {
    std::string run;
    int number = 0;
    auto operator<=>(const ItemRef&) const = default;
};

enum class ItemKind {
    File,          // a file taken off a stick or the PC (payload-N.bin)
    Shortcut,      // a shortcut's bytes (in the run's shortcut store)
    StartupValue,  // a Run/RunOnce value of the PC's registry
    Folder,        // a folder of the virus removed once the quarantine left it empty
    ScheduledTask, // a task of the PC's Task Scheduler, its definition kept in the record
    Moved,         // no item: an entry of a stick moved out of the virus's hiding folder to the stick's root
};

enum class ItemState {
    Kept,      // in the quarantine, can be restored
    Restored,  // put back at least once; its bytes are still kept
    Deleted,   // its bytes are gone for good
    Damaged,   // the record names it, but its bytes are missing, short or unreadable
};

// A text of a listing's rows, kept in Listing::texts: a hundred thousand rows make no string each.
struct TextPiece {
    uint32_t offset = 0;
    uint32_t length = 0;
};

// One row of the list. A listing reads only the records: the state is what the record says (Kept,
// Restored, Deleted, or Damaged for a line that cannot be read), and whether a file's or a
// shortcut's bytes are all there is known once its run is looked at (CheckBytes).
struct Item {
    uint32_t run = 0;   // the run's place in Listing::runs
    int number = 0;     // as in ItemRef; a move's row -1, -2, … in the order of its run's moves
    ItemKind kind = ItemKind::File;
    ItemState state = ItemState::Kept;
    // Bytes kept; 0 for a value or a folder. None for a file of a run recorded before lengths were
    // kept: its payload's size comes with its run's bytes.
    std::optional<uint64_t> size = 0;
    TextPiece when;        // local time the item was taken, "YYYY-MM-DD HH:MM:SS"
    TextPiece where;       // the original path ("E:\x.vbs", "C:\Users\…\x.vbs"), or "HKCU\…\Run\name" for a value
    TextPiece restoredTo;  // Restored: the place it was put back to last; Moved: where it went
};

struct Listing {
    std::vector<std::string> runs;      // the run folders' names, each once, newest first
    std::vector<Item> items;            // newest first
    std::string texts;                  // the rows' texts, one after another
    std::vector<std::string> problems;  // one line each for damaged runs or lines, in the program's words

    // The rows' texts stop short of this: their places must fit a TextPiece.
    static constexpr size_t kMaxTextBytes = size_t{1} << 31;

    ItemRef RefOf(const Item& item) const { return {runs.at(item.run), item.number}; }
    std::string_view Text(TextPiece piece) const { return std::string_view(texts).substr(piece.offset, piece.length); }
    // `text` must not be a piece of `texts` itself, which may move.
    TextPiece Keep(std::string_view text) {
        if (texts.size() + text.size() > kMaxTextBytes) throw Exception(zorvel::Text(TextId::QuarantineListTooLarge));
        const TextPiece piece{static_cast<uint32_t>(texts.size()), static_cast<uint32_t>(text.size())};
        texts.append(text);
        return piece;
    }
};

// What one look at a run's folder found of its items' bytes.
struct RunBytes {
    // Not empty: the run cannot be looked at now (its folder or record is gone), so none of its
    // files and shortcuts can be vouched for; says why.
    std::string unreadable;
    std::map<int, std::string> damaged;  // item number -> what is wrong with its bytes ("нет файла payload-3.bin")
    std::map<int, uint64_t> sizes;       // files with no length in the record: their payload's size
};

// Where a restore would put an item back, checked before anything is written.
struct Destination {
    ItemRef ref;
    enum class Check {
        Ready,        // the original place is there: the same stick (serial and label agree), or the PC
        OtherVolume,  // the letter is now another volume: only "into a folder" is possible
        NoVolume,     // no volume at that letter: only "into a folder" is possible
        Impossible,   // cannot be restored at all (deleted, damaged, a folder of its own)
    } check = Check::Ready;
    std::string text;  // for the user: e.g. which stick to plug in
};

// What became of one item of a restore or a delete; `text` is the Device log line's words (after
// the time), and says where a restored item went or why nothing was done.
struct Outcome {
    ItemRef ref;
    bool done = false;
    std::string text;
};

// A file the user said is theirs: the cure never takes a byte-identical file again.
struct AllowedFile {
    std::string sha256;  // 64 lower-case hex digits
    uint64_t size = 0;
    std::string name;    // the path it was restored from, for the user to recognise it
};

// The quarantine as its window sees it. Every call reads and writes the quarantine folder anew:
// nothing is cached between calls, so the window always shows what is on the disk.
class QuarantineService {
public:
    virtual ~QuarantineService() = default;
    // Every run's record read; the runs' bytes are not looked at.
    virtual Listing List() = 0;
    // The run's folder looked at: which of its items' bytes are missing, short or unreadable.
    virtual RunBytes CheckBytes(const std::string& run) = 0;
    virtual std::vector<Destination> Check(const std::vector<ItemRef>& items) = 0;
    // Puts the items back: to their original places when `folder` is empty, else into that folder
    // (a full path). Never overwrites: a name that is taken gets a suffix, and the outcome says so.
    // `allow`: each restored file is also remembered as the user's (AllowedFile).
    virtual std::vector<Outcome> Restore(const std::vector<ItemRef>& items, const std::string& folder, bool allow) = 0;
    // The items' bytes are gone for good; a run left with nothing goes with its folder.
    virtual std::vector<Outcome> Delete(const std::vector<ItemRef>& items) = 0;
    virtual std::vector<AllowedFile> AllowedFiles() = 0;
    virtual bool ForgetAllowedFiles() = 0;
};

}  // namespace zorvel::quarantine
