#include "pcsource/Win32SourceSearch_win.h"

#include "pcsource/RunningProcesses_win.h"
#include "pcsource/ScheduledTasks_win.h"
#include "pcsource/StartupPlaces_win.h"

namespace zorvel::pcsource {

Win32SourceSearch::Win32SourceSearch(std::string quarantineFolder, quarantine::QuarantineFolder& quarantine,
                                     quarantine::QuarantineVirusBytes& known, Window window)
    : quarantineFolder_(std::move(quarantineFolder)),
      known_(known),
      window_(std::move(window)),
      allowed_(quarantine::AllowedListPathBeside(quarantineFolder_)),
      changes_(quarantine),
      search_(*this, files_, changes_) {}

std::vector<StartupEntry> Win32SourceSearch::StartupEntries() {
    std::vector<StartupEntry> entries = ReadStartupEntries();
    for (StartupEntry& task : ReadScheduledTasks()) entries.push_back(std::move(task));
    return entries;
}

std::vector<QuarantinedFile> Win32SourceSearch::QuarantinedFiles() {
    known_.Refresh();
    std::vector<QuarantinedFile> files;
    for (const quarantine::KnownCopy& copy : known_.Copies())
        files.push_back({quarantineFolder_ + "\\" + copy.run + "\\" + copy.payload, copy.size});
    return files;
}

std::vector<RunningProcess> Win32SourceSearch::RunningProcesses() { return ReadRunningProcesses(); }

SourceSearchHost::Ending Win32SourceSearch::EndProcess(const RunningProcess& process,
                                                       const std::function<bool(const RunningProcess& now)>& stillTied) {
    return EndRunningProcess(process, stillTied);
}

}  // namespace zorvel::pcsource
