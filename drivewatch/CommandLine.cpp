#include "drivewatch/CommandLine.h"

#include "core/AsciiCase.h"
#include "drivewatch/DrivePath.h"

namespace zorvel::drivewatch {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool SeparatesCommands(char c, Syntax syntax) {
    switch (syntax) {
        case Syntax::CommandInterpreter:
            return std::string_view("&|()").find(c) != std::string_view::npos;
        case Syntax::PowerShell:
            return std::string_view(";|&(){}").find(c) != std::string_view::npos;
        case Syntax::Plain:
            break;
    }
    return false;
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

void NamesInLine(std::string_view line, Syntax syntax, Runner runner, bool nested,
                 const std::function<void(std::string_view, bool)>& offer) {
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
                    offer(std::string_view(word.text).substr(colon + 1), false);
                }
                continue;
            }
            if (libraryNext) {
                offer(std::string_view(word.text).substr(0, word.firstComma), true);
                libraryNext = false;
            } else {
                offer(word.text, false);
            }
            const Runner named = RunnerOf(word.text);
            if (named == Runner::LibraryLoader) {
                libraryNext = true;
            } else if (named == Runner::PowerShell) {
                innerSyntax = Syntax::PowerShell;
            }
            if (!nested && word.quoted && innerSyntax != Syntax::Plain &&
                word.text.find_first_of(" \t&|();{}") != std::string::npos) {
                NamesInLine(word.text, innerSyntax, Runner::None, true, offer);
            }
        }
        libraryNext = false;
    }
}

}  // namespace

std::vector<Command> SplitCommandLine(std::string_view line, Syntax syntax) {
    std::vector<Command> commands(1);
    Word word;
    bool inWord = false;
    char quote = 0;
    const auto endWord = [&] {
        if (inWord) {
            commands.back().push_back(std::move(word));
        }
        word = Word{};
        inWord = false;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word.text += c;
            }
        } else if (c == '"' || (c == '\'' && syntax == Syntax::PowerShell)) {
            quote = c;
            word.quoted = true;
            inWord = true;
        } else if (c == '^' && syntax == Syntax::CommandInterpreter) {
            if (i + 1 < line.size()) {
                word.text += line[++i];
                inWord = true;
            }
        } else if (IsBlank(c)) {
            endWord();
        } else if (SeparatesCommands(c, syntax)) {
            endWord();
            if (!commands.back().empty()) {
                commands.emplace_back();
            }
        } else {
            if (c == ',' && word.firstComma == std::string::npos) {
                word.firstComma = word.text.size();
            }
            word.text += c;
            inWord = true;
        }
    }
    endWord();
    return commands;
}

bool IsSwitch(const Word& word) {
    return !word.quoted && (word.text.starts_with('/') || word.text.starts_with('-'));
}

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

void ForEachNameInArguments(std::string_view arguments, Runner runner,
                            const std::function<void(std::string_view name, bool library)>& offer) {
    NamesInLine(arguments, SyntaxOf(runner), runner, false, offer);
}

}  // namespace zorvel::drivewatch
