#include "cure/CmdReading.h"

#include <optional>
#include <string>
#include <vector>

#include "core/AsciiCase.h"
#include "drive/DrivePath.h"

namespace zorvel::cure {
namespace {

// "type" of "C:\Windows\system32\TYPE.EXE"; the name a command is known by.
std::string CommandName(std::string_view word) {
    std::string name = AsciiLower(drive::TrimTrailingPeriodsAndSpaces(drive::LastName(word)));
    if (name.ends_with(".exe") || name.ends_with(".com")) name.resize(name.size() - 4);
    return name;
}

// The words of a command handed on to a program that reads them as a line again: quoted where
// they were, or where a blank would split them.
std::string Rejoin(const std::vector<const Word*>& words, size_t from) {
    std::string line;
    for (size_t i = from; i < words.size(); ++i) {
        if (!line.empty()) line += ' ';
        const Word& word = *words[i];
        const bool quote = word.quoted || word.text.find_first_of(" \t") != std::string::npos;
        line += quote ? "\"" + word.text + "\"" : word.text;
    }
    return line;
}

// A path's folder as written ("f\" of "f\x.vbs", "" of "x.vbs") and its last name.
struct FolderAndName {
    std::string folder;
    std::string name;
};

FolderAndName SplitLast(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string_view::npos) return {{}, std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

// A folder as compared: separators as one kind, no leading "\" or ".\", case folded. The names
// both sides give are read from the same working folder, so this is all that tells them apart.
std::string FolderKey(std::string_view folder) {
    std::string key;
    for (const char c : folder) key += c == '/' ? '\\' : c;
    while (key.starts_with("\\") || key.starts_with(".\\")) key.erase(0, key.starts_with("\\") ? 1 : 2);
    return drive::FoldName(key);
}

// "x.vbss" for "x.vbs" when "*.vbss" was renamed "*.vbs": one "*" on each side, or names without
// wildcards; anything else cannot be mapped back.
std::optional<std::string> MapBack(const std::string& fromPattern, const std::string& toPattern, const std::string& name) {
    const size_t toStar = toPattern.find('*');
    const size_t fromStar = fromPattern.find('*');
    if (toPattern.find('?') != std::string::npos || fromPattern.find('?') != std::string::npos) return std::nullopt;
    if (toStar == std::string::npos) {
        if (drive::FoldName(name) != drive::FoldName(toPattern) || fromStar != std::string::npos) return std::nullopt;
        return fromPattern;
    }
    if (toPattern.find('*', toStar + 1) != std::string::npos || fromStar == std::string::npos ||
        fromPattern.find('*', fromStar + 1) != std::string::npos)
        return std::nullopt;
    const std::string prefix = drive::FoldName(toPattern.substr(0, toStar));
    const std::string suffix = drive::FoldName(toPattern.substr(toStar + 1));
    const std::string folded = drive::FoldName(name);
    if (folded.size() < prefix.size() + suffix.size() || !folded.starts_with(prefix) || !folded.ends_with(suffix))
        return std::nullopt;
    // Folding keeps every byte's place, so the folded name's cut is the name's.
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return fromPattern.substr(0, fromStar) + middle + fromPattern.substr(fromStar + 1);
}

// A file given another name by a command of the line, as a later command may start it.
struct Rename {
    std::string fromFolder;  // as written
    std::string fromPattern;
    std::string toFolderKey;
    std::string toPattern;

    std::optional<std::string> Original(std::string_view started) const {
        const FolderAndName place = SplitLast(started);
        if (FolderKey(place.folder) != toFolderKey) return std::nullopt;
        const std::optional<std::string> name = MapBack(fromPattern, toPattern, place.name);
        if (!name) return std::nullopt;
        return fromFolder + *name;
    }
};

// cmd's switches "/q/c" as pieces "/q", "/c".
std::vector<std::string> SwitchPieces(const std::string& text) {
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();) {
        const size_t next = text.find('/', at + 1);
        pieces.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next == std::string::npos ? text.size() : next;
    }
    return pieces;
}

class LineReading {
public:
    LineReading(int depth, const NameOffer& offer) : depth_(depth), offer_(offer) {}

    void Read(std::string_view line, bool argumentsOfCmd) {
        const std::vector<Command> commands = SplitCommandLine(line, Syntax::CommandInterpreter);
        for (size_t i = 0; i < commands.size(); ++i) {
            const bool pipedIntoCmd = i + 1 < commands.size() && !commands[i + 1].empty() &&
                                      commands[i + 1].front().afterPipe && RunsCmd(commands[i + 1]);
            ReadCommand(commands[i], argumentsOfCmd && i == 0, pipedIntoCmd);
        }
    }

private:
    // Whether the command, as cmd runs it, starts a command interpreter.
    static bool RunsCmd(const Command& command) {
        for (const Word& word : command) {
            if (word.redirection != 0 || IsSwitch(word)) continue;
            const std::string name = CommandName(word.text);
            if (name == "start" || name == "call" || (word.openedWithQuote && name.empty())) continue;
            return ProgramOf(word.text) == Program::CommandInterpreter;
        }
        return false;
    }

    void ReadCommand(const Command& command, bool argumentsOfCmd, bool pipedIntoCmd) {
        std::vector<const Word*> words;
        std::vector<const Word*> inputs;
        for (const Word& word : command) {
            if (word.redirection == '<') inputs.push_back(&word);
            if (word.redirection == 0) words.push_back(&word);
        }
        size_t at = 0;
        Program program = Program::None;
        std::optional<Word> glued;  // "start" of "/cstart": the command glued to cmd's switch
        if (argumentsOfCmd) {
            program = Program::CommandInterpreter;  // what it reads through "<" before any command
            bool commandFollows = false;
            for (; at < words.size() && !commandFollows && IsSwitch(*words[at]); ++at) {
                for (const std::string& piece : SwitchPieces(words[at]->text)) {
                    const char letter = piece.size() >= 2 ? AsciiLower(piece[1]) : '\0';
                    if (letter != 'c' && letter != 'k' && letter != 'r') continue;
                    commandFollows = true;
                    if (piece.size() > 2) glued = Word{piece.substr(2)};
                    break;
                }
            }
        }
        std::vector<const Word*> rest;
        if (glued) rest.push_back(&*glued);
        rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(at), words.end());

        size_t k = 0;
        while (k < rest.size()) {
            const std::string name = AsciiLower(rest[k]->text);
            if (name == "start") {
                ++k;
                // Its first argument that opens with a quote is the window's title; its switches
                // come before the program, and "/d" takes the folder after it.
                bool title = false;
                while (k < rest.size()) {
                    if (!title && rest[k]->openedWithQuote) {
                        title = true;
                    } else if (IsSwitch(*rest[k])) {
                        if (AsciiLower(rest[k]->text) == "/d") ++k;
                    } else {
                        break;
                    }
                    ++k;
                }
                continue;
            }
            if (name == "call") {
                ++k;
                continue;
            }
            break;
        }

        std::string commandName;
        if (k < rest.size()) {
            const Word& started = *rest[k];
            commandName = CommandName(started.text);
            program = ProgramOf(started.text);
            // Judged by its type: a document that cmd or start is handed is opened by its program.
            offer_(started.text, false);
            // cmd /c "start x.vbs & …": cmd takes the quotes away and runs what they hold.
            ReadAgainIfALine(started);
            for (const Rename& rename : renames_) {
                if (const std::optional<std::string> original = rename.Original(started.text)) offer_(*original, true);
            }
            ++k;
        }
        const bool feedsCmd = pipedIntoCmd && (commandName == "type" || commandName == "more");

        switch (program) {
            case Program::CommandInterpreter:
                if (k < rest.size() && depth_ < kMaxCommandNesting) {
                    LineReading(depth_ + 1, offer_).Read(Rejoin(rest, k), true);
                }
                break;
            case Program::None: {
                std::vector<const Word*> operands;
                for (size_t i = k; i < rest.size(); ++i) {
                    if (!IsSwitch(*rest[i])) operands.push_back(rest[i]);
                }
                NoteRename(commandName, operands);
                for (const Word* word : operands) {
                    offer_(word->text, feedsCmd);
                    ReadAgainIfALine(*word);
                }
                break;
            }
            default: {
                Command arguments;
                for (size_t i = k; i < rest.size(); ++i) arguments.push_back(*rest[i]);
                RunnerArgumentNames(arguments, program, Syntax::CommandInterpreter, depth_, offer_);
                break;
            }
        }
        for (const Word* input : inputs) offer_(input->text, program == Program::CommandInterpreter || feedsCmd);
    }

    // A quoted word with blanks or cmd's separators may be a command line of its own.
    void ReadAgainIfALine(const Word& word) {
        if (word.quoted && depth_ < kMaxCommandNesting && word.text.find_first_of(" \t&|()<>") != std::string::npos)
            LineReading(depth_ + 1, offer_).Read(word.text, false);
    }

    void NoteRename(const std::string& commandName, const std::vector<const Word*>& operands) {
        if (operands.size() < 2) return;
        const FolderAndName from = SplitLast(operands[0]->text);
        if (commandName == "ren" || commandName == "rename") {
            // The new name is a name in the same folder.
            renames_.push_back({from.folder, from.name, FolderKey(from.folder), operands[1]->text});
        } else if (commandName == "copy" || commandName == "move" || commandName == "xcopy") {
            const FolderAndName to = SplitLast(operands[1]->text);
            if (!to.name.empty()) renames_.push_back({from.folder, from.name, FolderKey(to.folder), to.name});
        }
    }

    int depth_;
    const NameOffer& offer_;
    std::vector<Rename> renames_;
};

}  // namespace

void CmdLineNames(std::string_view line, bool argumentsOfCmd, int depth, const NameOffer& offer) {
    LineReading(depth, offer).Read(line, argumentsOfCmd);
}

}  // namespace zorvel::cure
