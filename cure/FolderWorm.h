#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drivewatch/Payload.h"
#include "drivewatch/RootFolder.h"

namespace zorvel::drivewatch {

// A file's bytes as the rule compares them: their number and SHA-256 (64 lower-case hex digits).
struct FileBytes {
    uint64_t size = 0;
    std::string sha256;
    bool operator==(const FileBytes&) const = default;
};

// A file larger than this is never read for the rule: the quarantine would not take it anyway.
inline constexpr uint64_t kMaxWormFileBytes = 256ull << 20;

// The root's files read for the rule, each through a handle checked to be where its path says.
class DriveBytes {
public:
    virtual ~DriveBytes() = default;
    // The bytes of the root's file at `path` ("E:\name"); nullopt when it cannot be read, is larger
    // than kMaxWormFileBytes, or is not where its path says.
    virtual std::optional<FileBytes> Read(const std::string& path) = 0;
};

// The bytes the quarantine holds as the virus's: files any earlier run took off a drive or the PC,
// none of them put back by the user.
class KnownVirusBytes {
public:
    virtual ~KnownVirusBytes() = default;
    // The quarantine is asked about as it is now; called once a recovery, before the first question.
    virtual void Refresh() = 0;
    // Whether a file of that size is among them: only then is a file of the drive read.
    virtual bool HasSize(uint64_t size) = 0;
    virtual bool Has(const FileBytes& bytes) = 0;
};

// The worm that writes no shortcut: it hides every folder of the root and puts a copy of itself
// beside each, named like the folder with a program's extension ("Фото" hidden, "Фото.exe" shown).
// Its evidence is in the bytes, never in a name alone:
// - a twin is a root file of a type that runs code whose name without the extension is that of a
//   root folder hidden or system as the drive came, and that no shortcut of the root stands for
//   (a masked entry is the user's); twins of the same bytes, two or more, are the worm's;
// - a root file of a type that runs code, not empty, byte for byte a file the quarantine holds as
//   the virus's, is the virus's on any drive.
// A user's program named like their folder stays: its folder is visible, or its bytes are its own.
class FolderWormRule {
public:
    // A new run for drive `driveLetter`; a letter that is no ASCII letter names nothing.
    void Begin(char driveLetter);
    void AddRootEntry(const RootEntry& entry);
    // The worm's files of the root, in the order the drive listed them. Only files whose size the
    // search gave as a twin's or a known file's are read, each at most once; the quarantine is
    // asked about only when the root holds a file of a type that runs code.
    std::vector<PayloadFile> Decide(DriveBytes& drive, KnownVirusBytes* known) const;

private:
    char letter_ = '\0';  // upper case; '\0': no drive
    std::vector<RootEntry> root_;
};

// What a file's record says named it, for the worm's files that no shortcut named.
std::string TwinNamedBy(const std::string& folderPath);
extern const char* const kKnownBytesNamedBy;

}  // namespace zorvel::drivewatch
