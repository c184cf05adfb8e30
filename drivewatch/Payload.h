#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drivewatch/ShellLink.h"

namespace zorvel::drivewatch {

// The files of the drive being restored, as the payload rule asks about them.
class DriveFiles {
public:
    virtual ~DriveFiles() = default;
    // Whether `path` ("E:\dir\name.vbs", UTF-8) is an existing file (not a folder).
    virtual bool IsFile(const std::string& path) = 0;
};

// Whether a file of this name is of a type that runs code when opened (".exe", ".vbs", ".dll"…),
// judged by its extension without regard to case.
bool RunsCode(std::string_view fileName);

// The files on drive `driveLetter` that the shortcut `link`, found in that drive's root, would
// run: its target when that is such a file on the drive, or the files on the drive that a program
// which runs other files (the command interpreter, the script hosts, rundll32, regsvr32, mshta,
// powershell) is given in its arguments. Each path reads "E:\dir\name" with the drive's letter,
// no "." or ".." left in it, and is given once. Nothing off the drive is ever named.
std::vector<std::string> PayloadOf(const ShellLink& link, char driveLetter, DriveFiles& files);

}  // namespace zorvel::drivewatch
