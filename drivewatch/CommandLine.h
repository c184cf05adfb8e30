#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvel::drivewatch {

enum class Syntax {
    Plain,               // quotes group, blanks separate
    CommandInterpreter,  // also & | ( ) separate commands, ^ takes the next character as it is
    PowerShell,          // also ' quotes, ; | & ( ) { } separate commands
};

struct Word {
    std::string text;  // quotes and escapes taken away
    bool quoted = false;
    size_t firstComma = std::string::npos;  // the first comma outside quotes, in `text`
};

using Command = std::vector<Word>;

// The commands of `line`, each a list of words. An unclosed quote runs to the end of the line.
// Quotes may stand inside a word (my" "app.exe is the one word "my app.exe").
std::vector<Command> SplitCommandLine(std::string_view line, Syntax syntax);

// "/c", "//B", "/e:VBScript.Encode", "-File", "-ExecutionPolicy": a word that starts with "/" or
// "-" is never a file name itself (a rooted path is written "\dir\x.vbs").
bool IsSwitch(const Word& word);

}  // namespace zorvel::drivewatch
