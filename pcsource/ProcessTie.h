#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pcsource/PcFiles.h"
#include "pcsource/Sources.h"

namespace zorvel::pcsource {

// A process running on the PC as one look at it finds it.
struct RunningProcess {
    enum class Owner { ThisUser, Other, ThisProgram };
    uint32_t id = 0;
    uint64_t started = 0;  // its creation time: an id used again by a later process tells apart by it
    Owner owner = Owner::ThisUser;
    // False when the process could not be opened or read: then only `id` and `program` (perhaps
    // only a file name) are known.
    bool readable = true;
    std::string program{};        // its program file, "C:\dir\name.exe"
    // As the process was started, and where its relative names lead: read for a runner only (empty
    // for any other process, whose program file alone can tie it).
    std::string commandLine{};
    std::string currentFolder{};
};

// A process that runs the virus: its program file is the quarantine's bytes, or it is a runner
// (the command interpreter, a script host, mshta, rundll32, regsvr32, PowerShell) handed such a
// file, or handed the very path on a stick that the quarantine just took. Each tied file is named
// with the quarantined copy of its bytes; a path just taken (gone from the stick) has none.
struct TiedProcess {
    RunningProcess process;
    std::vector<TiedFile> files;
};

// The processes of `running` that run the virus. Only this user's processes count: never another
// user's, the system's, or this program; nor one that could not be read. Each file it runs is
// judged by the tie rule (TieOf). `justTaken` holds the folded drive paths that the latest recovery
// moved to the quarantine: a runner handed one of them, now gone, runs the virus from the stick.
// A process that runs a file the user said is theirs (`isUsersFile`) is left alone, and so is one
// that runs a file the rule leaves (added to `left`, when given).
std::vector<TiedProcess> FindTiedProcesses(const std::vector<RunningProcess>& running,
                                           const std::vector<QuarantinedFile>& quarantined, PcFiles& files,
                                           const std::set<std::string>& justTaken = {},
                                           const std::function<bool(const std::string& path)>& isUsersFile = {},
                                           std::vector<LeftFile>* left = nullptr);

// The files the process runs that a tie may rest on: its program file, or when that is a runner,
// the files its arguments hand it to run as code instead (a relative name taken from the
// process's current folder). A runner's own program file is the system's: a copy of it in the quarantine would tie
// every script the user runs. Each once, fully qualified local paths only.
std::vector<std::string> FilesRunBy(const RunningProcess& process);

// The same process found again compares equal by this (its id and its creation time).
std::string IdentityOf(const RunningProcess& process);

// Whether `now` is the process asked about, unchanged: the same process, program file and command
// line, tied through the same files.
bool SameTie(const TiedProcess& asked, const TiedProcess& now);

}  // namespace zorvel::pcsource
