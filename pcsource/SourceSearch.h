#pragma once

#include <set>
#include <string>
#include <vector>

#include "pcsource/PcFiles.h"
#include "pcsource/Sources.h"
#include "pcsource/TakeAway.h"

namespace zorvel::pcsource {

// What the search needs of the PC and of the user.
class SourceSearchHost {
public:
    virtual ~SourceSearchHost() = default;
    virtual std::vector<StartupEntry> StartupEntries() = 0;
    virtual std::vector<QuarantinedFile> QuarantinedFiles() = 0;
    // Whether the PC's file at `path` is byte for byte one the user said is theirs.
    virtual bool IsUsersFile(const std::string& path) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void Tell(const std::string& text) = 0;
    virtual void Log(const std::string& words) = 0;  // a Device log line, the text after the time
};

// After a recovery that put the virus's files in the quarantine: finds the start-up entries of the
// PC tied to them, asks the user once about all that one look finds (those not asked about before
// in this run of the program), and takes them all away when the user allows, or leaves them all.
// A change to the PC is the user's to allow, in Automatic mode too.
class SourceSearch {
public:
    SourceSearch(SourceSearchHost& host, PcFiles& files, StartupChanges& changes)
        : host_(host), files_(files), changes_(changes) {}

    void AfterRecovery();

private:
    SourceSearchHost& host_;
    PcFiles& files_;
    StartupChanges& changes_;
    std::set<std::string> asked_;  // identities of the sources asked about
    std::set<std::string> taken_;  // folded paths of the PC's files taken
    bool searching_ = false;       // a recovery nested inside a question waits for the next one
};

}  // namespace zorvel::pcsource
