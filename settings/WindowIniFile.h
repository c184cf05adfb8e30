#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

#include "settings/WindowIni.h"

namespace zorvel::settings {

// A settings file on disk, named by its full path (UTF-8). Paths of any length work.
class WindowIniFile : public WindowIniStorage {
public:
    explicit WindowIniFile(std::string path) : path_(std::move(path)) {}
    std::string Path() const override { return path_; }
    FileRead ReadAll(std::string& bytes) override;
    // Writes a new file beside the old one and renames it over the old in one step, so a
    // crash or a refusal never leaves half a file.
    bool ReplaceAll(std::string_view bytes) override;

private:
    std::string path_;
};

}  // namespace zorvel::settings

#endif
