#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pcsource/Sources.h"

namespace zorvel::pcsource {

// The Task Scheduler's tasks that the current user can see, hidden ones too, through its folders,
// each with the command line of each action that starts a program. The service is hostile input
// like the registry: no deeper than a few folders, no more than a thousand tasks, no path or
// command longer than a command line can be.
std::vector<StartupEntry> ReadScheduledTasks();

// Deletes the task `entry` names when it still starts what was judged, after `record` was given
// its definition (UTF-8 XML) and kept it; false, and the task stays, when any of that fails.
bool DeleteScheduledTask(const StartupEntry& entry, const std::function<bool(const std::string& xml)>& record);

}  // namespace zorvel::pcsource
