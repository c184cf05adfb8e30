#pragma once

#include <functional>
#include <string>

#include "quarantine/QuarantineFolder_win.h"
#include "pcsource/PcFiles_win.h"
#include "pcsource/SourceSearch.h"
#include "pcsource/StartupChanges_win.h"
#include "quarantine/AllowedFiles_win.h"
#include "quarantine/VirusBytes.h"

namespace zorvel::pcsource {

// The search for the virus's source on this PC, over its real processes and start-up places, the
// quarantine's virus copies as the one list of known bytes holds them (the stick's cure reads the
// same), and the user's files listed beside the quarantine (allowed.txt); the user is asked and
// told, and the Device log written, through the window's callbacks.
class Win32SourceSearch final : private SourceSearchHost {
public:
    struct Window {
        std::function<bool(const std::string&)> askYesNo;
        std::function<void(const std::string&)> tell;
        std::function<void(const std::string&)> log;  // the text after the time
    };
    Win32SourceSearch(std::string quarantineFolder, quarantine::QuarantineFolder& quarantine,
                      quarantine::QuarantineVirusBytes& known, Window window);

    // After a recovery that moved files to the quarantine; `justTaken`: the drive paths it moved.
    // Gives whether its look left a worm running (SourceSearch::AfterRecovery).
    bool AfterRecovery(const std::vector<std::string>& justTaken) { return search_.AfterRecovery(justTaken); }
    bool WormLeftRunning() const { return search_.WormLeftRunning(); }

private:
    std::vector<StartupEntry> StartupEntries() override;
    std::vector<QuarantinedFile> QuarantinedFiles() override;
    std::vector<RunningProcess> RunningProcesses() override;
    Ending EndProcess(const RunningProcess& process,
                      const std::function<bool(const RunningProcess& now)>& stillTied) override;
    bool IsUsersFile(const std::string& path) override { return allowed_.IsUsersFile(path); }
    bool AskYesNo(const std::string& text) override { return window_.askYesNo(text); }
    void Tell(const std::string& text) override { window_.tell(text); }
    void Log(const std::string& words) override { window_.log(words); }

    std::string quarantineFolder_;
    quarantine::QuarantineVirusBytes& known_;
    Window window_;
    quarantine::Win32AllowedFiles allowed_;  // allowed.txt beside the quarantine folder
    Win32PcFiles files_;
    Win32StartupChanges changes_;
    SourceSearch search_;
};

}  // namespace zorvel::pcsource
