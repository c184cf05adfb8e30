#pragma once

#include <functional>
#include <set>
#include <string>

#include "pcsource/Sources.h"

namespace zorvel::pcsource {

// The changes to the PC that taking a source away makes, each kept and recorded first.
class StartupChanges {
public:
    enum class Permission { Granted, NeedsAdministrator, Refused };
    virtual ~StartupChanges() = default;
    // Taking things from the PC starts and ends: what is kept between goes to one quarantine run.
    virtual void BeginTaking() = 0;
    virtual void EndTaking() = 0;
    // Whether the entry may be removed by this user; asked before anything is touched.
    virtual Permission MayRemove(const StartupEntry& entry) = 0;
    // The file is copied to the quarantine, checked, recorded and deleted from the PC.
    virtual bool QuarantineFile(const std::string& path, const std::string& namedBy) = 0;
    // A value is recorded (how to put it back) and then deleted; a Startup shortcut is kept like a
    // stick's shortcut and then deleted.
    virtual bool RemoveEntry(const StartupEntry& entry) = 0;
};

enum class TakeResult { Taken, NeedsAdministrator, Failed };

// Takes the source away: its files to the quarantine, then the entry. Nothing is touched when the
// entry cannot be removed, and the entry stays when a file of it could not be taken. `log` is given
// each Device log line; each file taken is added (folded) to `taken`.
TakeResult TakeAway(const Source& source, StartupChanges& changes, const std::function<void(const std::string&)>& log,
                    std::set<std::string>& taken);

}  // namespace zorvel::pcsource
