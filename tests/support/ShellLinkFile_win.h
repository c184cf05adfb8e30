#pragma once

// Real shortcut files, made by the system's own shell link object, as a virus or a user makes them.

#include <string>

namespace zorvel::testing {

struct ShellLinkFields {
    std::string target;  // the program or file the shortcut opens
    std::string arguments = {};
    std::string workingDir = {};
};

// Saves the shortcut at `linkPath` (UTF-8, "E:\name.lnk") and gives the file's bytes. Throws
// zorvel::Exception when the system refuses.
std::string MakeShellLink(const ShellLinkFields& fields, const std::string& linkPath);

}  // namespace zorvel::testing
