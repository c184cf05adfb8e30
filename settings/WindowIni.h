#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Language.h"
#include "core/TextLines.h"

namespace zorvel::settings {

// What window.ini carries from one run to the next.
struct StoredSettings {
    bool automaticMode = true;            // [tools] check
    TextLines filesList;                  // [files] file1.. in list order
    std::optional<Language> language;     // [tools] language, when it says ru or en
};

enum class FileRead { frContents, frMissing, frRefused };

// The file under the load and the save; WindowIniFile_win.cpp is the real one.
class WindowIniStorage {
public:
    virtual ~WindowIniStorage() = default;
    // The file's full path as the user knows it (UTF-8), for the error text.
    virtual std::string Path() const = 0;
    // The whole file; `bytes` is filled only for frContents.
    virtual FileRead ReadAll(std::string& bytes) = 0;
    // Puts `bytes` in place of the file in one step. False when the system refuses; the earlier
    // file then stays whole.
    virtual bool ReplaceAll(std::string_view bytes) = 0;
};

// "window.ini" beside the program: the executable's path cut after its last "\" or ":".
std::string WindowIniPathFor(std::string_view executablePath);

// The load of FormCreate. Never fails: what cannot be read gives the defaults.
StoredSettings LoadWindowIni(WindowIniStorage& file);
// The save of FormDestroy, over the file as it stands at this moment: check, then file1..fileN,
// and the language where the file no longer says one; other keys stay. Throws zorvel::Exception("Unable to write to <path>") when refused.
void SaveWindowIni(WindowIniStorage& file, const StoredSettings& settings);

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
