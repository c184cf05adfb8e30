#include "pcsource/SourceSearch.h"

#include "drive/DrivePath.h"
#include "pcsource/ProcessTexts.h"
#include "pcsource/RecordWords.h"
#include "pcsource/SourceTexts.h"

namespace zorvel::pcsource {
namespace {

bool SameFiles(const Source& a, const Source& b) {
    if (a.files.size() != b.files.size()) return false;
    for (size_t i = 0; i < a.files.size(); ++i) {
        if (a.files[i].path != b.files[i].path) return false;
    }
    return true;
}

}  // namespace

bool SourceSearch::AfterRecovery(const std::vector<std::string>& justTaken) {
    if (searching_) {
        waiting_.push_back(justTaken);
        return false;
    }
    searching_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{searching_};
    // The look's own answer, not the member read back: its boxes run the message loop.
    const bool leftRunning = Look(justTaken);
    wormLeftRunning_ = leftRunning;
    // Then the looks of the sticks recovered while its boxes were open, one after another: what
    // they took is in the quarantine by now, and may tie what this look could not know of.
    while (!waiting_.empty()) {
        const std::vector<std::string> taken = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        wormLeftRunning_ = Look(taken);
    }
    return leftRunning;
}

bool SourceSearch::Look(const std::vector<std::string>& justTaken) {
    const std::vector<QuarantinedFile> quarantined = host_.QuarantinedFiles();
    if (quarantined.empty()) return false;
    const auto isUsersFile = [this](const std::string& path) { return host_.IsUsersFile(path); };
    std::set<std::string> taken;
    for (const std::string& path : justTaken) taken.insert(drive::FoldName(path));

    const std::vector<RunningProcess> running = host_.RunningProcesses();
    for (const RunningProcess& process : running) {
        if (!process.readable && process.owner == RunningProcess::Owner::ThisUser &&
            unreadable_.insert(IdentityOf(process)).second) {
            host_.Log(ProcessUnreadableLine(process));
        }
    }
    std::vector<LeftFile> left;
    std::vector<TiedProcess> freshProcesses;
    bool leftRunning = false;
    for (TiedProcess& tied : FindTiedProcesses(running, quarantined, files_, taken, isUsersFile, &left)) {
        if (leftRunning_.contains(IdentityOf(tied.process))) leftRunning = true;
        if (asked_.insert(IdentityOf(tied.process)).second) freshProcesses.push_back(std::move(tied));
    }
    const std::vector<Source> sources =
        FindSources(host_.StartupEntries(), quarantined, files_, taken_, isUsersFile, &left);
    for (const LeftFile& file : left) {
        if (leftNamed_.insert(drive::FoldName(file.path)).second) host_.Log(LeftByRuleLine(file));
    }

    // The virus on a PC usually starts itself from more than one place (a Run value and a copy in
    // the Startup folder) and runs meanwhile: what one look finds is asked about in one box, and
    // ended and taken or left whole.
    std::vector<Source> fresh;
    for (const Source& source : sources) {
        if (asked_.insert(IdentityOf(source)).second) fresh.push_back(source);
    }
    if (fresh.empty() && freshProcesses.empty()) return leftRunning;
    for (const TiedProcess& tied : freshProcesses) host_.Log(ProcessFoundLine(tied.process));
    for (const Source& source : fresh) host_.Log(FoundLine(source));
    if (!host_.AskYesNo(QuestionText(freshProcesses, fresh))) {
        for (const TiedProcess& tied : freshProcesses) {
            host_.Log(ProcessDeclinedLine(tied.process));
            leftRunning_.insert(IdentityOf(tied.process));
            leftRunning = true;
        }
        for (const Source& source : fresh) host_.Log(DeclinedLine(source.entry));
        return leftRunning;
    }

    // First the processes: a worm left running would write back the value taken a moment later.
    int ended = 0;
    int notEnded = 0;
    std::vector<const TiedProcess*> endedProcesses;
    for (const TiedProcess& tied : freshProcesses) {
        const auto stillTied = [&](const RunningProcess& now) {
            const std::vector<TiedProcess> again = FindTiedProcesses({now}, quarantined, files_, taken, isUsersFile);
            return again.size() == 1 && SameTie(tied, again.front());
        };
        switch (host_.EndProcess(tied.process, stillTied)) {
            case SourceSearchHost::Ending::Ended:
                ++ended;
                endedProcesses.push_back(&tied);
                host_.Log(ProcessEndedLine(tied.process));
                break;
            case SourceSearchHost::Ending::Gone:
                ++ended;
                endedProcesses.push_back(&tied);
                host_.Log(ProcessGoneLine(tied.process));
                break;
            case SourceSearchHost::Ending::Changed:
                host_.Log(ProcessChangedLine(tied.process));
                break;
            case SourceSearchHost::Ending::Failed:
                ++notEnded;
                leftRunning_.insert(IdentityOf(tied.process));
                leftRunning = true;
                host_.Log(ProcessNotEndedLine(tied.process));
                break;
        }
    }

    bool taking = false;
    bool somethingTaken = false;
    std::vector<std::string> needAdministrator;
    const auto log = [this](const std::string& line) { host_.Log(line); };
    for (const Source& source : fresh) {
        // The answer may come long after the question: the tie is checked again just before.
        const std::vector<Source> now = FindSources({source.entry}, quarantined, files_, taken_, isUsersFile);
        if (now.size() != 1 || !SameFiles(now.front(), source)) {
            host_.Log(ChangedLine(source.entry));
            continue;
        }
        if (!taking) {
            changes_.BeginTaking();
            taking = true;
        }
        switch (TakeAway(now.front(), changes_, log, taken_)) {
            case TakeResult::Taken:
                somethingTaken = true;
                break;
            case TakeResult::NeedsAdministrator:
                needAdministrator.push_back(EntryLabel(source.entry));
                break;
            case TakeResult::Failed:
                break;
        }
    }
    // The worm's own copy that no start-up place named stays behind when its process ends: it
    // goes too, checked once more, and the record names the process that ran it.
    bool leftoverTaken = false;
    for (const TiedProcess* tied : endedProcesses) {
        for (const TiedFile& file : tied->files) {
            if (file.quarantinedCopy.empty() || taken_.contains(drive::FoldName(file.path))) continue;
            if (TieOf(file.path, quarantined, files_).kind != Tie::Kind::Tied || host_.IsUsersFile(file.path)) {
                host_.Log(LeftoverChangedLine(file.path));
                continue;
            }
            if (!taking) {
                changes_.BeginTaking();
                taking = true;
            }
            if (!changes_.QuarantineFile(file.path, ProcessStartedBy(ProcessLabel(tied->process)))) {
                host_.Log(FileLeftLine(file.path));
                continue;
            }
            taken_.insert(drive::FoldName(file.path));
            host_.Log(FileTakenLine(file.path));
            leftoverTaken = true;
        }
    }
    if (taking) changes_.EndTaking();
    const std::string after =
        freshProcesses.empty()
            ? AfterText(somethingTaken, needAdministrator)
            : AfterText(ended, notEnded, somethingTaken, leftoverTaken, needAdministrator);
    if (!after.empty()) host_.Tell(after);
    return leftRunning;
}

}  // namespace zorvel::pcsource
