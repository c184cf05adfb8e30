#pragma once

#include <functional>
#include <set>
#include <string>

#include "drive/DrivePlace.h"

namespace zorvel::drive {

// The entries of a drive that a recovery leaves as they are because they are not where their path
// says: each is told once in the Device log, and nothing later in the run touches it, not even
// its attributes by path (which would reach through a link to what it leads to).
class UntouchedEntries {
public:
    // `log` appends a Device log line; it is given the words after the time.
    explicit UntouchedEntries(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

    // A new recovery: what the last one left is told again when met again.
    void BeginRun() { paths_.clear(); }
    void Leave(EntryPlace place, const std::string& path);
    bool Has(const std::string& path) const;

private:
    std::function<void(const std::string&)> log_;
    std::set<std::string> paths_;  // folded
};

}  // namespace zorvel::drive
