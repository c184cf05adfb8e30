#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cure/Payload.h"
#include "drive/DriveBytes.h"
#include "drive/RootFolder.h"

namespace zorvel::cure {

// The bytes the quarantine holds as the virus's: files any earlier run took off a drive or the PC,
// none of them put back by the user.
class KnownVirusBytes {
public:
    virtual ~KnownVirusBytes() = default;
    // The quarantine is asked about as it is now; called once a recovery, before the first question.
    virtual void Refresh() = 0;
    // Whether a file of that size is among them: only then is a file of the drive read.
    virtual bool HasSize(uint64_t size) = 0;
    virtual bool Has(const drive::FileBytes& bytes) = 0;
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
    void AddRootEntry(const drive::RootEntry& entry);
    // The worm's files of the root, in the order the drive listed them. Only files whose size the
    // search gave as a twin's or a known file's are read, each at most once; the quarantine is
    // asked about only when the root holds a file of a type that runs code.
    std::vector<PayloadFile> Decide(drive::DriveBytes& drive, KnownVirusBytes* known) const;

private:
    char letter_ = '\0';  // upper case; '\0': no drive
    std::vector<drive::RootEntry> root_;
};

}  // namespace zorvel::cure
