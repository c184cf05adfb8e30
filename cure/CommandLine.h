#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel::cure {

enum class Syntax {
    Plain,               // quotes group, blanks separate
    CommandInterpreter,  // also & | ( ) separate commands, ^ takes the next character as it is
    PowerShell,          // also ' quotes, ; | & ( ) { } separate commands
};

struct Word {
    std::string text;  // quotes and escapes taken away
    bool quoted = false;
    bool openedWithQuote = false;  // its first character is a quote (start's window title)
    size_t firstComma = std::string::npos;  // the first comma outside quotes, in `text`
    // In a command interpreter's line, '<' for the file a command reads ("< x.dat", "<x.dat") and
    // '>' for one it writes ("> nul", ">>log"); 0 for any other word.
    char redirection = 0;
    // The first word of a command that a single '|' feeds ("type x | cmd"), in a command
    // interpreter's line.
    bool afterPipe = false;
};

using Command = std::vector<Word>;

// The commands of `line`, each a list of words. An unclosed quote runs to the end of the line.
// Quotes may stand inside a word (my" "app.exe is the one word "my app.exe").
std::vector<Command> SplitCommandLine(std::string_view line, Syntax syntax);

// "/c", "//B", "/e:VBScript.Encode", "-File", "-ExecutionPolicy": a word that starts with "/" or
// "-" is never a file name itself (a rooted path is written "\dir\x.vbs").
bool IsSwitch(const Word& word);

// A program that runs other files named in its arguments.
enum class Runner { None, CommandInterpreter, PowerShell, LibraryLoader, Other };

// Known by the program's file name wherever it lives, so "%windir%\system32\cmd.exe",
// "C:\Windows\System32\CMD.EXE", a bare "cmd" and "%ComSpec%" are all the command interpreter.
Runner RunnerOf(std::string_view path);

// A command line's program and the rest: a quoted program up to its closing quote, an unquoted one
// up to the first blank.
struct ProgramAndArguments {
    std::string_view program;
    std::string_view arguments;
};
ProgramAndArguments SplitProgram(std::string_view line);

// Each name that the arguments of `program` (a path, or a bare name such as "cmd") hand it, or a
// runner they start, as a file, in order. `asCode` marks a name that is run whatever its type,
// because of where it stands rather than what it is called: the library that rundll32 or regsvr32
// loads (the part before the comma), regsvr32's "/i:" scriptlet, the script that wscript or
// cscript are handed after an engine switch ("/e:VBScript.Encode", "//E:JScript"), the file mshta
// is handed, the file a command interpreter reads its commands from ("cmd /c < x.dat") or through
// a pipe ("type x | cmd"), and a file renamed before it is started (CmdReading.h). A file written
// through ">" is never named. A quoted word with blanks in a command interpreter's or PowerShell's
// line ("cmd /c \"start x.vbs & …\"") is a command line of its own and is read once more.
void ForEachNameInArguments(std::string_view arguments, std::string_view program,
                            const std::function<void(std::string_view name, bool asCode)>& offer);

}  // namespace zorvel::cure
