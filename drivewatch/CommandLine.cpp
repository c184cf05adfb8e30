#include "drivewatch/CommandLine.h"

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

}  // namespace zorvel::drivewatch
