#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pcsource/PcFiles.h"
#include "pcsource/TieRule.h"

namespace zorvel::pcsource {

// A file the cure took off a stick, as the quarantine holds it ("…\quarantine\<run>\payload-1.bin").
struct QuarantinedFile {
    std::string path;
    uint64_t size = 0;
};

// A place the PC starts something from at every log-on, or on a task's schedule.
struct StartupEntry {
    enum class Kind { RunValue, StartupFile, ScheduledTask };
    Kind kind = Kind::RunValue;
    // A value: "HKCU" or "HKLM", the key below it, the value's name, its type (REG_SZ 1,
    // REG_EXPAND_SZ 2) and its data as stored. A Startup file: `name` is its full path and
    // `machineWide` tells the all-users folder.
    std::string hive{};
    std::string key{};
    std::string name{};
    uint32_t valueType = 0;
    std::string data{};
    // A value that lists programs (Load or Run of the Windows key) stands for each of them as an
    // entry of its own: the one program of the list, as the value spells it. Only that part is
    // taken, and only that part put back.
    std::string part{};
    bool machineWide = false;
    // What it starts: a value's data with its environment variables expanded, or what a shortcut in
    // a Startup folder starts; empty for any other Startup file.
    std::string command{};
    // A scheduled task: `name` is its path in the Task Scheduler ("\Folder\Name"), and each of its
    // actions that starts a program is a command line here (the program quoted, then its
    // arguments, variables expanded). Whether it is enabled does not matter: one switch on brings
    // the virus back.
    std::vector<std::string> actions{};
};

// A file of the PC tied to the quarantine: its bytes are those of `quarantinedCopy`. An empty
// copy means the file already went to the quarantine in this run of the program.
struct TiedFile {
    std::string path;
    std::string quarantinedCopy;
};

// A start-up entry that starts the virus's files, or is one itself.
struct Source {
    StartupEntry entry;
    std::vector<TiedFile> files;
    // A Startup file that is itself a copy: taking it takes the entry.
    bool EntryIsAFile() const;
};

// The entries that are the virus's source: those that start, as code, a file the tie rule ties to
// the quarantine (TieOf), or, in a Startup folder, are such a copy themselves. Nothing else counts:
// not a name, not a place. A path in `alreadyTaken` (folded) went to the quarantine from the PC
// earlier in this run and still counts. An entry that starts a file the user said is theirs
// (`isUsersFile`), or is one, is no source; nor is one that starts a file the rule leaves (added to
// `left`, when given): taking the entry would stop that program from starting.
std::vector<Source> FindSources(const std::vector<StartupEntry>& entries, const std::vector<QuarantinedFile>& quarantined,
                                PcFiles& files, const std::set<std::string>& alreadyTaken = {},
                                const std::function<bool(const std::string& path)>& isUsersFile = {},
                                std::vector<LeftFile>* left = nullptr);

// The quarantined copy that holds the file's bytes (sizes compared first); nullopt when none does.
// An empty file ties nothing: every empty file has the same bytes.
std::optional<std::string> QuarantinedCopyOf(const std::string& path, const std::vector<QuarantinedFile>& quarantined,
                                             PcFiles& files);

// The same source found again compares equal by this.
std::string IdentityOf(const Source& source);

}  // namespace zorvel::pcsource
