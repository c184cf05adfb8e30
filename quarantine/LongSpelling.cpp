#include "quarantine/LongSpelling.h"

#include <algorithm>
#include <utility>

#include "drive/DrivePath.h"

namespace zorvel::quarantine {

LongSpelling::LongSpelling(LongNameOf longNameOf) : longNameOf_(std::move(longNameOf)), folders_(1) {}

void LongSpelling::Forget() { folders_.assign(1, Folder{}); }

std::string LongSpelling::Spell(const std::string& path) {
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return path;
    // Every drive's root is the first folder: the letter leads each path asked about.
    std::string spelt = path.substr(0, 2);
    size_t folder = 0;
    std::string rootKey = drive::FoldName(path.substr(0, 2));
    if (const auto known = folders_[0].entries.find(rootKey); known != folders_[0].entries.end()) {
        folder = known->second;
    } else {
        folder = folders_.size();
        folders_.emplace_back();
        folders_[0].entries.emplace(std::move(rootKey), folder);
    }
    for (size_t start = 3; start <= path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        std::string key = drive::FoldName(name);
        const bool mayBeShort = name.find('~') != std::string::npos;
        if (mayBeShort && name.find_first_of("*?<>\"") != std::string::npos) return path;
        size_t entry = 0;
        if (const auto known = folders_[folder].entries.find(key); known != folders_[folder].entries.end()) {
            entry = known->second;
        } else {
            std::string longName;
            if (mayBeShort) {
                std::optional<std::string> asked = longNameOf_(spelt + "\\" + name);
                if (!asked) return path;
                longName = std::move(*asked);
            }
            entry = folders_.size();
            folders_.push_back(Folder{{}, std::move(longName)});
            folders_[folder].entries.emplace(std::move(key), entry);
        }
        spelt += "\\" + (mayBeShort ? folders_[entry].longName : name);
        folder = entry;
    }
    return spelt;
}

}  // namespace zorvel::quarantine
