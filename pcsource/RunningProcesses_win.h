#pragma once

#include <functional>
#include <vector>

#include "pcsource/ProcessTie.h"
#include "pcsource/SourceSearch.h"

namespace zorvel::pcsource {

// The processes running in this user's session, each read: its program file, its creation time and
// whether it is this user's, and for a runner its command line and current folder. Processes of other sessions
// (services, other users signed in) are left out unread.
std::vector<RunningProcess> ReadRunningProcesses();

// Opens the process, reads it again and ends it when `stillTied` says so of what it reads, then
// waits until it is gone.
SourceSearchHost::Ending EndRunningProcess(const RunningProcess& process,
                                           const std::function<bool(const RunningProcess& now)>& stillTied);

}  // namespace zorvel::pcsource
