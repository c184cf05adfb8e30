#include "drivewatch/LinkNames.h"

#include <set>

#include "core/AsciiCase.h"
#include "drivewatch/CommandLine.h"
#include "drivewatch/Payload.h"

namespace zorvel::drivewatch {
namespace {

// A shortcut's command line is at most a few kilobytes; a longer one is read only this far, and
// no more names than this are taken from one shortcut.
constexpr size_t kMaxArgumentBytes = 32 * 1024;
constexpr size_t kMaxNamedFiles = 64;

enum class Runner { None, CommandInterpreter, PowerShell, LibraryLoader, Other };

// Known by the program's file name wherever it lives, so "%windir%\system32\cmd.exe",
// "C:\Windows\System32\CMD.EXE" and a bare "cmd" are all the command interpreter.
Runner RunnerOf(std::string_view path) {
    std::string name = AsciiLower(TrimTrailingPeriodsAndSpaces(LastName(path)));
    if (name.ends_with(".exe")) {
        name.resize(name.size() - 4);
    }
    if (name == "cmd") {
        return Runner::CommandInterpreter;
    }
    if (name == "powershell" || name == "pwsh") {
        return Runner::PowerShell;
    }
    if (name == "rundll32" || name == "regsvr32") {
        return Runner::LibraryLoader;
    }
    if (name == "wscript" || name == "cscript" || name == "mshta") {
        return Runner::Other;
    }
    return Runner::None;
}

Syntax SyntaxOf(Runner runner) {
    switch (runner) {
        case Runner::CommandInterpreter:
            return Syntax::CommandInterpreter;
        case Runner::PowerShell:
            return Syntax::PowerShell;
        case Runner::None:
        case Runner::LibraryLoader:
        case Runner::Other:
            break;
    }
    return Syntax::Plain;
}

class Collector {
public:
    explicit Collector(char letter) : letter_(letter) {}

    // A file the link names. Of any type when `anyType` (a library handed to rundll32), else only
    // when its type runs code.
    void Offer(std::string_view name, const DrivePath* base, bool throughRunner, bool anyType) {
        std::string_view lastName = LastName(name);
        if (lastName.size() >= 2 && lastName[1] == ':') {
            lastName.remove_prefix(2);
        }
        if (lastName.empty() || lastName == "." || lastName == "..") {
            return;  // a folder
        }
        std::optional<DrivePath> place = ResolveOnDrive(name, letter_, base);
        if (!place || place->empty() || named_.size() >= kMaxNamedFiles) {
            return;
        }
        const bool mayBeShortName = place->back().find('~') != std::string::npos;
        if (!anyType && !mayBeShortName && !RunsCode(place->back())) {
            return;
        }
        if (seen_.insert(FoldName(DrivePathText(letter_, *place))).second) {
            named_.push_back({std::move(*place), throughRunner, anyType});
        }
    }

    // The files a runner's arguments name, relative names taken from `base`. A quoted word with
    // blanks in a command interpreter's or PowerShell's line ("cmd /c \"start x.vbs & …\"") is a
    // command line of its own and is read once more.
    void OfferArguments(std::string_view line, Syntax syntax, Runner runner, const DrivePath& base, bool nested) {
        bool libraryNext = runner == Runner::LibraryLoader;
        for (const Command& command : SplitCommandLine(line, syntax)) {
            Syntax innerSyntax = syntax;
            for (const Word& word : command) {
                if (word.text.empty()) {
                    continue;  // start "" x.vbs: an empty window title
                }
                if (IsSwitch(word)) {
                    const size_t colon = word.text.find(':');
                    if (colon != std::string::npos) {  // regsvr32 /i:x.sct
                        Offer(std::string_view(word.text).substr(colon + 1), &base, true, false);
                    }
                    continue;
                }
                if (libraryNext) {
                    Offer(std::string_view(word.text).substr(0, word.firstComma), &base, true, true);
                    libraryNext = false;
                } else {
                    Offer(word.text, &base, true, false);
                }
                const Runner named = RunnerOf(word.text);
                if (named == Runner::LibraryLoader) {
                    libraryNext = true;
                } else if (named == Runner::PowerShell) {
                    innerSyntax = Syntax::PowerShell;
                }
                if (!nested && word.quoted && innerSyntax != Syntax::Plain &&
                    word.text.find_first_of(" \t&|();{}") != std::string::npos) {
                    OfferArguments(word.text, innerSyntax, Runner::None, base, true);
                }
            }
            libraryNext = false;
        }
    }

    std::vector<NamedFile> Take() { return std::move(named_); }

private:
    char letter_;
    std::set<std::string> seen_;
    std::vector<NamedFile> named_;
};

}  // namespace

std::vector<NamedFile> FilesNamedBy(const ShellLink& link, char letter) {
    Collector collector(letter);
    const DrivePath root;

    // The target itself. The environment block's path asks for variables, so it only tells which
    // program the link starts.
    collector.Offer(link.linkInfoPath, nullptr, false, false);
    collector.Offer(link.idListPath, nullptr, false, false);
    collector.Offer(link.relativePath, &root, false, false);

    Runner runner = Runner::None;
    for (const std::string* target : {&link.environmentPath, &link.idListPath, &link.linkInfoPath, &link.relativePath}) {
        if (runner == Runner::None && !target->empty()) {
            runner = RunnerOf(*target);
        }
    }
    if (runner == Runner::None) {
        return collector.Take();
    }

    // The runner starts in the link's working folder when that is on the drive; otherwise names
    // are taken from the root, where the link lies.
    const DrivePath base = ResolveOnDrive(link.workingDir, letter, &root).value_or(root);
    const std::string_view arguments = std::string_view(link.arguments).substr(0, kMaxArgumentBytes);
    collector.OfferArguments(arguments, SyntaxOf(runner), runner, base, false);
    return collector.Take();
}

}  // namespace zorvel::drivewatch
