#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cure/CodeFiles.h"
#include "drive/RootFolder.h"
#include "cure/ShellLink.h"

namespace zorvel::cure {

// A file or folder of the drive as the payload rule asks about it.
struct DriveItem {
    uint32_t attributes = 0;  // kAttribute… bits as found
    std::string longPath;     // the same path with every short (8.3) name spelt as its long name
    uint64_t size = 0;        // a file's size as the file system gives it: a hint for what to read
};

// The files of the drive being restored, below its root.
class DriveFiles {
public:
    virtual ~DriveFiles() = default;
    // The file or folder at `path` ("E:\dir\name.vbs", UTF-8), nullopt when there is none.
    virtual std::optional<DriveItem> Look(const std::string& path) = 0;
};

// What a shortcut or a runner names lies at most this many folders below the root: a deeper path
// is not followed, whatever it holds. No user's stick goes that deep, and a crafted chain of
// thousands of folders costs nothing.
inline constexpr size_t kMaxFoldersBelowRoot = 64;

// A file the virus's shortcut would run, and the shortcut that names it.
struct PayloadFile {
    std::string path;     // "E:\dir\name"
    std::string namedBy;  // "E:\name.lnk", or "E:\autorun.inf"
    bool namedByAutorun = false;  // a command of the root's hidden autorun.inf names it, first or not
    // Named deeper than kMaxFoldersBelowRoot: never looked up, and left where it is. `path` then
    // gives only its first folders and its name ("E:\a\b\c\…\x.vbs"), for the Device log.
    bool tooDeep = false;
};

// Tells the virus's files from the user's. It learns the root as the drive came (every entry with
// its attributes, before anything is reset) and every shortcut of the root, then decides:
// - a shortcut named after a hidden or system root entry ("setup.exe.lnk" or "setup.lnk" for
//   "setup.exe") is the virus's mask of that entry. The entry, and what lies in it unless hidden
//   or system itself, stays; what the mask runs besides it is the virus's;
// - any other shortcut is the drive's single shortcut or the user's own: what it runs is the
//   virus's only when that file is hidden or system, or when a command interpreter, script host,
//   rundll32, regsvr32, mshta or PowerShell runs it from a hidden or system folder;
// - a command of a hidden or system autorun.inf in the root is read as such a shortcut;
// - on a drive with no hidden or system root entry (the system's own folders aside) nothing is.
class PayloadRule {
public:
    // A new run for drive `driveLetter`; a letter that is no ASCII letter names no payload.
    void Begin(char driveLetter);
    void AddRootEntry(const drive::RootEntry& entry);
    // A shortcut of the root, "E:\name.lnk", and what it says.
    void AddShortcut(const std::string& path, const ShellLink& link);
    // A command of the root's hidden or system autorun.inf at `path`, as a shortcut would say it.
    void AddAutorunCommand(const std::string& path, const ShellLink& link);
    // The virus's files, each once, in the order the shortcuts named them, and each file named too
    // deep to follow, once. Files and folders below the root are looked up in `files` one folder
    // at a time, each at most once.
    std::vector<PayloadFile> Decide(DriveFiles& files) const;

    // The hidden entries of the root that a shortcut of the root stands for, by full name or by
    // the name without its extension (the virus's masks of them), and those shortcuts.
    struct Masking {
        std::set<std::string> masked;  // folded names of the entries masked
        std::set<std::string> masks;   // folded names of the shortcuts that mask them
    };
    Masking Masks() const;

private:
    struct Shortcut {
        std::string path;
        ShellLink link;
        bool autorun = false;
    };
    char letter_ = '\0';  // lower case; '\0': no drive
    std::unordered_map<std::string, drive::RootEntry> root_;  // by folded name
    std::vector<Shortcut> shortcuts_;
};

// A long name that ends in ".lnk", in any case. A search for "*.lnk" also matches 8.3 short names,
// so "notes.lnk2" (NOTES~1.LNK) comes back with the shortcuts: only the long name tells.
bool IsShortcutName(std::string_view name);
// A file (not a folder) whose long name is a shortcut's.
bool IsShortcutFile(const drive::RootEntry& entry);

// "setup" of "setup.exe"; a name with no extension, or only one (".profile"), is its own stem.
std::string_view Stem(std::string_view name);

// The system's own folders in a drive's root ("System Volume Information", "$RECYCLE.BIN"), which
// Windows keeps hidden and system on every drive it writes to.
bool IsSystemsOwnFolder(const drive::RootEntry& entry);

}  // namespace zorvel::cure
