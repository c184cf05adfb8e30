#include "pcsource/ProcessTie.h"

#include <algorithm>

#include "cure/CodeFiles.h"
#include "cure/CommandLine.h"
#include "drive/DrivePath.h"
#include "pcsource/StartedFiles.h"
#include "pcsource/TieRule.h"

namespace zorvel::pcsource {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// "x.vbs" or "dir\x.vbs": read from the current folder. A rooted name, one on a drive or a
// network, or a stream is not.
bool IsRelative(std::string_view name) {
    return !name.empty() && name.front() != '\\' && name.front() != '/' && name.find(':') == std::string_view::npos;
}

// What follows the program in the command line. An unquoted program path with blanks
// ("C:\Program Files\x.exe /y") is known by the process's own program file.
std::string_view ArgumentsOf(std::string_view line, const std::string& program) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (!line.empty() && line.front() != '"' && line.size() >= program.size() &&
        drive::FoldName(line.substr(0, program.size())) == drive::FoldName(program) &&
        (line.size() == program.size() || IsBlank(line[program.size()]))) {
        return line.substr(program.size());
    }
    return cure::SplitProgram(line).arguments;
}

}  // namespace

std::vector<std::string> FilesRunBy(const RunningProcess& process) {
    std::vector<std::string> run;
    std::set<std::string> seen;
    const auto offer = [&](std::string_view name, bool byPosition) {
        if (run.size() >= kMaxStartedFiles) return;
        std::optional<std::string> path = LocalFilePath(name);
        if (!path && IsRelative(name) && !process.currentFolder.empty()) {
            std::string inFolder = process.currentFolder;
            if (inFolder.back() != '\\' && inFolder.back() != '/') inFolder += '\\';
            path = LocalFilePath(inFolder.append(name));
        }
        if (path && cure::RunsAsCode(*path, byPosition) && seen.insert(drive::FoldName(*path)).second)
            run.push_back(std::move(*path));
    };
    if (cure::RunnerOf(process.program) == cure::Runner::None) {
        offer(process.program, true);  // it runs: whatever its name, it is code
        return run;
    }
    if (process.commandLine.size() > kMaxCommandLineBytes) return run;
    cure::ForEachNameInArguments(ArgumentsOf(process.commandLine, process.program), process.program,
                                       [&](std::string_view name, bool asCode) { offer(name, asCode); });
    return run;
}

std::vector<TiedProcess> FindTiedProcesses(const std::vector<RunningProcess>& running,
                                           const std::vector<QuarantinedFile>& quarantined, PcFiles& files,
                                           const std::set<std::string>& justTaken,
                                           const std::function<bool(const std::string& path)>& isUsersFile,
                                           std::vector<LeftFile>* left) {
    std::vector<TiedProcess> tied;
    for (const RunningProcess& process : running) {
        if (process.owner != RunningProcess::Owner::ThisUser || !process.readable) continue;
        const std::vector<std::string> run = FilesRunBy(process);
        TiedProcess candidate{process, {}};
        std::vector<LeftFile> leftHere;
        for (const std::string& path : run) {
            if (justTaken.contains(drive::FoldName(path)) && !files.FileSize(path)) {
                candidate.files.push_back({path, ""});
                continue;
            }
            const Tie tie = TieOf(path, quarantined, files);
            if (tie.kind == Tie::Kind::Tied) candidate.files.push_back({path, tie.quarantinedCopy});
            if (tie.kind == Tie::Kind::Left) leftHere.push_back({path, tie.why});
        }
        // Ending it would end a program of Windows, an installed one or a trusted publisher's.
        if (!leftHere.empty()) {
            if (left) left->insert(left->end(), leftHere.begin(), leftHere.end());
            continue;
        }
        if (candidate.files.empty()) continue;
        // Asked only of a tied process, since the answer may cost a hash of the file.
        if (isUsersFile && std::any_of(run.begin(), run.end(), isUsersFile)) continue;
        tied.push_back(std::move(candidate));
    }
    return tied;
}

std::string IdentityOf(const RunningProcess& process) {
    return "process\n" + std::to_string(process.id) + "\n" + std::to_string(process.started);
}

bool SameTie(const TiedProcess& asked, const TiedProcess& now) {
    const RunningProcess& a = asked.process;
    const RunningProcess& b = now.process;
    if (a.id != b.id || a.started != b.started || drive::FoldName(a.program) != drive::FoldName(b.program) ||
        a.commandLine != b.commandLine || asked.files.size() != now.files.size()) {
        return false;
    }
    for (size_t i = 0; i < asked.files.size(); ++i) {
        if (drive::FoldName(asked.files[i].path) != drive::FoldName(now.files[i].path)) return false;
    }
    return true;
}

}  // namespace zorvel::pcsource
