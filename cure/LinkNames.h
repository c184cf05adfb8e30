#pragma once

#include <vector>

#include "drive/DrivePath.h"
#include "cure/ShellLink.h"

namespace zorvel::cure {

// A file of the drive that a shortcut would run.
struct NamedFile {
    drive::DrivePath place;
    // Handed to a program that runs other files (the command interpreter, a script host,
    // rundll32, regsvr32, mshta, PowerShell) rather than being the shortcut's target itself.
    bool throughRunner = false;
    // Whatever its type: run because of where it stands in a runner's arguments (the library
    // that rundll32 or regsvr32 loads, a script host's script after an engine switch, mshta's
    // application, the commands cmd reads through "<"). Otherwise only a name of a type that runs
    // code counts, and one that may be a short (8.3) name is left to be judged by its long name.
    bool anyType = false;
};

// The files on drive `letter` (lower case) that `link`, lying in that drive's folder `linkFolder`
// (the root by default), names as its target or in the arguments of a program that runs other
// files; a relative name is read from the link's working folder, or from its own folder. Each
// place is given once, in the order the link names it; no more than a few dozen, however many a
// hostile link names. Nothing off the drive is ever named.
std::vector<NamedFile> FilesNamedBy(const ShellLink& link, char letter, const drive::DrivePath& linkFolder = {});

}  // namespace zorvel::cure
