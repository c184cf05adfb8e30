#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pcsource/PcFiles.h"
#include "pcsource/ProcessTie.h"
#include "pcsource/Sources.h"
#include "pcsource/TakeAway.h"

namespace zorvel::pcsource {

// What the search needs of the PC and of the user.
class SourceSearchHost {
public:
    virtual ~SourceSearchHost() = default;
    virtual std::vector<StartupEntry> StartupEntries() = 0;
    virtual std::vector<QuarantinedFile> QuarantinedFiles() = 0;
    // The processes running on the PC, each with its owner; one that could not be read is there too.
    virtual std::vector<RunningProcess> RunningProcesses() = 0;
    enum class Ending { Ended, Gone, Changed, Failed };
    // Opens the process asked about and reads it again; ends it only when `stillTied` says so of
    // what it reads (Changed otherwise), and waits until it is gone. Gone when it ended by itself.
    virtual Ending EndProcess(const RunningProcess& process,
                              const std::function<bool(const RunningProcess& now)>& stillTied) = 0;
    // Whether the PC's file at `path` is byte for byte one the user said is theirs.
    virtual bool IsUsersFile(const std::string& path) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void Tell(const std::string& text) = 0;
    virtual void Log(const std::string& words) = 0;  // a Device log line, the text after the time
};

// After a recovery that put the virus's files in the quarantine: finds the processes that run them
// and the start-up entries of the PC tied to them, asks the user once about all that one look finds
// (those not asked about before in this run of the program), and when the user allows, ends the
// processes first, so that the virus cannot put back what is taken, then takes the entries away;
// or leaves them all. A change to the PC is the user's to allow, in Automatic mode too.
class SourceSearch {
public:
    SourceSearch(SourceSearchHost& host, PcFiles& files, StartupChanges& changes)
        : host_(host), files_(files), changes_(changes) {}

    // `justTaken`: the drive paths that the recovery moved to the quarantine. Gives whether this
    // look left a worm of the virus running (the user said No, or it could not be ended). A look
    // asked for while another one's question is open (a stick recovered meanwhile) gives false at
    // once, and is made when that one ends.
    bool AfterRecovery(const std::vector<std::string>& justTaken = {});

    // Whether the latest look found running a process of the virus that the user chose to leave,
    // or that could not be ended: the stick it masks again needs no box at every round.
    bool WormLeftRunning() const { return wormLeftRunning_; }

private:
    bool Look(const std::vector<std::string>& justTaken);

    SourceSearchHost& host_;
    PcFiles& files_;
    StartupChanges& changes_;
    std::set<std::string> asked_;  // identities of the sources and processes asked about
    std::set<std::string> unreadable_;  // identities of the processes named in the log as unreadable
    std::set<std::string> taken_;  // folded paths of the PC's files taken
    std::set<std::string> leftNamed_;    // folded paths the log said the tie rule leaves
    std::set<std::string> leftRunning_;  // identities of the processes declined or not ended
    bool wormLeftRunning_ = false;
    bool searching_ = false;  // a look is under way, its boxes open
    // What recoveries nested inside a look's boxes took, each its look still to make.
    std::vector<std::vector<std::string>> waiting_;
};

}  // namespace zorvel::pcsource
