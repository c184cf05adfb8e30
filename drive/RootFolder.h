#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvel::drive {

// Attribute bits as the file system reports them (the values of Win32's FILE_ATTRIBUTE_*).
inline constexpr uint32_t kAttributeReadOnly = 0x1;
inline constexpr uint32_t kAttributeHidden = 0x2;
inline constexpr uint32_t kAttributeSystem = 0x4;
inline constexpr uint32_t kAttributeFolder = 0x10;

inline bool IsHiddenOrSystem(uint32_t attributes) {
    return (attributes & (kAttributeHidden | kAttributeSystem)) != 0;
}

// One entry of a search: its long name (without folder) and its attributes as the search found them.
struct RootEntry {
    std::string name;
    uint32_t attributes = 0;
    // A file's size as the search saw it: a hint for what to read, never a fact about the bytes.
    uint64_t size = 0;
    bool IsFolder() const { return (attributes & kAttributeFolder) != 0; }
};

// The file system as the recovery sees it: one search at a time over one folder, and the two
// changes made to an entry. Paths and patterns are UTF-8 and read "E:\name", "E:\*.lnk".
class RootFolder {
public:
    virtual ~RootFolder() = default;
    // Starts a search by pattern; a search that cannot start gives no entry. Starting a search
    // ends any search still open.
    virtual void StartSearch(const std::string& pattern) = 0;
    // The next entry that matches, in the file system's order; false at the end of the search or
    // on any error.
    virtual bool NextEntry(RootEntry& entry) = 0;
    // Ends the search; does nothing when none is open.
    virtual void EndSearch() = 0;
    // Starts a search that gives these entries again, in their order, without asking the file
    // system: a search the recovery made before, less what it took away itself. It ends like a
    // search of the folder when a delete or reset finds the drive gone.
    virtual void StartSearchOver(std::vector<RootEntry> entries) = 0;
    // Deletes the file; false when it is still there. A failure is passed over.
    virtual bool DeleteEntry(const std::string& path) = 0;
    // Leaves the entry with no read-only, hidden, system or archive attribute; a failure is passed
    // over. `found` are its attributes as the search found them: a link's own attributes are
    // changed only where the link itself is reached, never those of what it leads to.
    virtual void ResetAttributes(const std::string& path, uint32_t found) = 0;
    // The first `maxBytes` bytes of the root's file at `path` (all of them when it is shorter);
    // nullopt when it cannot be read.
    virtual std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) = 0;
    // An entry the recovery had to leave as it is (a shortcut that could not be kept): a search
    // over a drive that has gone meanwhile ends here, as after a failed deletion.
    virtual void EntryLeft(const std::string& path) { (void)path; }
};

}  // namespace zorvel::drive
