#include "cure/CommandLine.h"

#include <algorithm>
#include <utility>

#include "core/AsciiCase.h"
#include "cure/CmdReading.h"
#include "drive/DrivePath.h"

namespace zorvel::cure {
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

Syntax SyntaxOf(Program program) {
    switch (program) {
        case Program::CommandInterpreter:
            return Syntax::CommandInterpreter;
        case Program::PowerShell:
            return Syntax::PowerShell;
        case Program::None:
        case Program::Rundll32:
        case Program::Regsvr32:
        case Program::ScriptHost:
        case Program::Mshta:
            break;
    }
    return Syntax::Plain;
}

// "/e:", "//E:" of the script hosts; regsvr32 takes "-i:" too.
bool StartsWithSwitch(const Word& word, std::string_view name, bool dashToo) {
    const std::string lower = AsciiLower(word.text);
    const std::string rest(name);
    return lower.starts_with("/" + rest) || lower.starts_with("//" + rest) || (dashToo && lower.starts_with("-" + rest));
}

// The program a command's words are arguments of, as they are read: a name that runs files in a
// set place (the library, the scriptlet, the script or application) is that file whatever its
// extension, because the program runs whatever it is handed there.
class Reading {
public:
    explicit Reading(Program program) : program_(program) {}

    // The program's first file has not come yet, and it would run whatever that file is named.
    bool CodeNext() const {
        if (!awaitingFile_) return false;
        return program_ == Program::Rundll32 || program_ == Program::Regsvr32 || program_ == Program::Mshta ||
               (program_ == Program::ScriptHost && engine_);
    }
    Program Current() const { return program_; }

    void Switch(const Word& word) {
        if (program_ == Program::ScriptHost && awaitingFile_ && StartsWithSwitch(word, "e:", false)) engine_ = true;
    }
    // Regsvr32's "/i:" hands its scriptlet to the library, which runs it whatever its name.
    bool SwitchHandsCode(const Word& word) const {
        return program_ == Program::Regsvr32 && StartsWithSwitch(word, "i:", true);
    }
    void Name(const Word& word) {
        const Program named = ProgramOf(word.text);
        if (named != Program::None) {
            *this = Reading(named);
        } else if (awaitingFile_ && program_ != Program::None && program_ != Program::CommandInterpreter &&
                   program_ != Program::PowerShell) {
            awaitingFile_ = false;  // what comes after the file is its own arguments
        } else {
            *this = Reading(Program::None);  // "start", "explorer": a program that runs nothing named
        }
    }

private:
    Program program_;
    bool awaitingFile_ = true;
    bool engine_ = false;
};

void NamesInLine(std::string_view line, Syntax syntax, Program program, int depth, const NameOffer& offer);

// The words of one command that a program reads, from the first one after it.
void WordsNames(const Command& words, Program program, Syntax syntax, int depth, const NameOffer& offer) {
    Reading reading(program);
    Syntax innerSyntax = syntax;
    for (const Word& word : words) {
        if (word.redirection == '>') continue;  // written, not run
        if (word.redirection == '<') {
            // A command interpreter reads its commands from it ("cmd /r <x.dat"); another
            // program only reads it as data.
            offer(word.text, reading.Current() == Program::CommandInterpreter);
            continue;
        }
        if (word.text.empty()) {
            continue;  // start "" x.vbs: an empty window title
        }
        if (IsSwitch(word)) {
            const size_t colon = word.text.find(':');
            if (colon != std::string::npos) {  // regsvr32 /i:x.sct
                offer(std::string_view(word.text).substr(colon + 1), reading.SwitchHandsCode(word));
            }
            reading.Switch(word);
            continue;
        }
        if (reading.CodeNext()) {
            const bool library = reading.Current() == Program::Rundll32 || reading.Current() == Program::Regsvr32;
            offer(std::string_view(word.text).substr(0, library ? word.firstComma : std::string::npos), true);
        } else {
            offer(word.text, false);
        }
        reading.Name(word);
        if (reading.Current() == Program::PowerShell) innerSyntax = Syntax::PowerShell;
        if (depth < kMaxCommandNesting && word.quoted && innerSyntax != Syntax::Plain &&
            word.text.find_first_of(" \t&|();{}<>") != std::string::npos) {
            NamesInLine(word.text, innerSyntax, Program::None, depth + 1, offer);
        }
    }
}

void NamesInLine(std::string_view line, Syntax syntax, Program program, int depth, const NameOffer& offer) {
    // cmd's own grammar: carets, pipes, start and call, a second cmd (CmdReading.cpp).
    if (syntax == Syntax::CommandInterpreter) {
        CmdLineNames(line, program == Program::CommandInterpreter, depth, offer);
        return;
    }
    bool firstCommand = true;
    for (const Command& command : SplitCommandLine(line, syntax)) {
        // The line's first command is the arguments of the program it was handed to; each later
        // one starts a program of its own.
        WordsNames(command, firstCommand ? program : Program::None, syntax, depth, offer);
        firstCommand = false;
    }
}

}  // namespace

void RunnerArgumentNames(const Command& words, Program program, Syntax syntax, int depth, const NameOffer& offer) {
    WordsNames(words, program, syntax, depth, offer);
}

std::vector<Command> SplitCommandLine(std::string_view line, Syntax syntax) {
    std::vector<Command> commands(1);
    Word word;
    bool inWord = false;
    char quote = 0;
    char redirection = 0;  // the next word is the file of a "<" or ">"
    bool piped = false;    // the next command's first word is fed by a '|'
    const auto endWord = [&] {
        if (inWord) {
            word.redirection = redirection;
            redirection = 0;
            if (commands.back().empty()) word.afterPipe = std::exchange(piped, false);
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
            if (!inWord) word.openedWithQuote = true;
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
        } else if ((c == '<' || c == '>') && syntax == Syntax::CommandInterpreter) {
            endWord();
            redirection = c;  // ">>" appends: still a file written
        } else if (SeparatesCommands(c, syntax)) {
            endWord();
            redirection = 0;
            if (syntax == Syntax::CommandInterpreter) {
                const bool doubled = i + 1 < line.size() && line[i + 1] == c;  // "||", "&&"
                piped = c == '|' && !doubled;
                if (doubled) ++i;
            }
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
    switch (ProgramOf(path)) {
        case Program::CommandInterpreter:
            return Runner::CommandInterpreter;
        case Program::PowerShell:
            return Runner::PowerShell;
        case Program::Rundll32:
        case Program::Regsvr32:
            return Runner::LibraryLoader;
        case Program::ScriptHost:
        case Program::Mshta:
            return Runner::Other;
        case Program::None:
            break;
    }
    return Runner::None;
}

ProgramAndArguments SplitProgram(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        const size_t close = line.find('"', 1);
        if (close == std::string_view::npos) return {line.substr(1), {}};
        return {line.substr(1, close - 1), line.substr(close + 1)};
    }
    const size_t blank = std::min(line.find_first_of(" \t"), line.size());
    return {line.substr(0, blank), line.substr(blank)};
}

void ForEachNameInArguments(std::string_view arguments, std::string_view program,
                            const std::function<void(std::string_view name, bool asCode)>& offer) {
    const Program reader = ProgramOf(program);
    NamesInLine(arguments, SyntaxOf(reader), reader, 0, offer);
}

}  // namespace zorvel::cure
