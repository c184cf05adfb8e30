#pragma once

#include <string>
#include <vector>

namespace zorvel::settings {

// What window.ini carries from one run to the next.
struct StoredSettings {
    bool automaticMode = true;            // [tools] check
    std::vector<std::string> filesList;   // [files] file1.. in list order
};

#ifdef _WIN32
// window.ini in the folder of the running program, whatever the working directory.
std::string WindowIniPath();
// Never fails: a missing or damaged file gives the defaults.
StoredSettings LoadWindowIni();
// Throws zorvel::Exception("Unable to write to <full path>") when the system refuses; the
// earlier file then stays as it was.
void SaveWindowIni(const StoredSettings& settings);
#endif

}  // namespace zorvel::settings
