#include "pcsource/StartedFiles.h"

#include <set>

#include "cure/CodeFiles.h"
#include "cure/CommandLine.h"
#include "drive/DrivePath.h"
#include "pcsource/TieRule.h"

namespace zorvel::pcsource {
namespace {

using drive::DrivePath;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The system adds ".exe" to a program named without an extension.
std::string AsProgram(std::string_view path) {
    std::string program(path);
    if (drive::LastName(drive::TrimTrailingPeriodsAndSpaces(path)).find('.') == std::string_view::npos) {
        program = std::string(drive::TrimTrailingPeriodsAndSpaces(path)) + ".exe";
    }
    return program;
}

bool HasParentName(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("\\/", start), path.size());
        if (drive::TrimTrailingPeriodsAndSpaces(path.substr(start, end - start)) == ".." ||
            path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

class Collector {
public:
    void Offer(std::string_view name, bool byPosition) {
        if (named_.size() >= kMaxStartedFiles) return;
        std::optional<std::string> path = LocalFilePath(name);
        if (path && cure::RunsAsCode(*path, byPosition) && seen_.insert(drive::FoldName(*path)).second) named_.push_back(std::move(*path));
    }
    std::vector<std::string> Take() { return std::move(named_); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> named_;
};

}  // namespace

std::optional<std::string> LocalFilePath(std::string_view path) {
    if (path.size() < 4 || !drive::IsAsciiLetter(path[0]) || path[1] != ':' ||
        (path[2] != '\\' && path[2] != '/') || HasParentName(path)) {
        return std::nullopt;
    }
    const char letter = static_cast<char>(path[0] | 0x20);
    const std::optional<DrivePath> names = drive::ResolveOnDrive(path, letter, nullptr);
    if (!names || names->empty()) return std::nullopt;
    return drive::DrivePathText(letter, *names);
}

std::vector<std::string> FilesStartedBy(std::string_view line, PcFiles& files) {
    if (line.size() > kMaxCommandLineBytes) return {};
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty()) return {};

    auto [program, arguments] = cure::SplitProgram(line);
    if (line.front() != '"') {
        const size_t firstBlank = program.size();
        // "C:\Program Files\x.exe /y" unquoted: the system tries "C:\Program.exe" first, then
        // each longer run of words, and starts the first that is a file.
        if (LocalFilePath(program)) {
            size_t tries = 0;
            for (size_t end = firstBlank; tries < kMaxStartedFiles; ++tries) {
                const std::string_view candidate = line.substr(0, end);
                const std::optional<std::string> path = LocalFilePath(AsProgram(candidate));
                if (path && files.FileSize(*path)) {
                    program = candidate;
                    arguments = line.substr(end);
                    break;
                }
                if (end == line.size()) break;
                while (end < line.size() && IsBlank(line[end])) ++end;
                end = std::min(line.find_first_of(" \t", end), line.size());
            }
        }
    }

    Collector collector;
    // A runner is judged by what it is handed, never by its own program: the system's runner is
    // the same file on every PC, so a copy of it in the quarantine would tie, or shield, every
    // entry that names it.
    if (cure::RunnerOf(program) != cure::Runner::None) {
        cure::ForEachNameInArguments(arguments, program,
                                           [&](std::string_view name, bool asCode) { collector.Offer(name, asCode); });
        return collector.Take();
    }
    // Started through the shell, the program runs as code only by its type.
    collector.Offer(AsProgram(program), false);
    return collector.Take();
}

std::string CommandOfShortcut(const cure::ShellLink& link,
                              const std::function<std::string(const std::string&)>& expand) {
    std::string target = !link.linkInfoPath.empty() ? link.linkInfoPath
                         : !link.idListPath.empty() ? link.idListPath
                                                    : expand(link.environmentPath);
    if (target.empty()) return {};
    std::string command = "\"" + target + "\"";
    if (!link.arguments.empty()) command += " " + link.arguments;
    return command;
}

}  // namespace zorvel::pcsource
