#include "drivewatch/Payload.h"

#include <array>
#include <optional>
#include <set>

#include "core/AsciiCase.h"

namespace zorvel::drivewatch {
namespace {

// The types whose opening runs code: programs, installers, batch files, script-host scripts and
// scriptlets, PowerShell scripts, HTML applications, libraries, Java archives, registry files
// (they change the system when opened) and management-console files. Left out on purpose: .lnk
// (shortcuts are deleted on their own), documents that merely may hold macros (.docm, .chm) and
// settings files (.inf, .url, .scf). A name without an extension does not run code.
constexpr std::array<std::string_view, 26> kCodeExtensions = {
    "exe", "com", "scr", "pif", "cpl", "msi", "msp", "msc", "bat", "cmd", "vbs", "vbe", "js",
    "jse", "wsf", "wsh", "sct", "wsc", "ps1", "psm1", "hta", "dll", "ocx", "jar", "reg",
    "application",
};

// A shortcut's command line is at most a few kilobytes; a longer one is read only this far, and
// no more names than this are looked up on the drive.
constexpr size_t kMaxArgumentBytes = 32 * 1024;
constexpr size_t kMaxLookUps = 64;
// The longest path the system accepts.
constexpr size_t kMaxPathBytes = 32767;

bool IsAsciiLetter(char c) {
    return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z';
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The system drops the periods and spaces that end a path's last name.
std::string_view TrimTrailingPeriodsAndSpaces(std::string_view name) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    return name;
}

std::string_view LastName(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// ---- Programs that run the files they are given ----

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

// ---- Paths on the drive ----

// A place on the drive: its names below the root, none of them "." or "..".
using DrivePath = std::vector<std::string>;

// CON, NUL, COM1… name a device in every folder, with any extension.
bool IsDeviceName(std::string_view name) {
    const std::string stem = AsciiLower(TrimTrailingPeriodsAndSpaces(name.substr(0, name.find('.'))));
    static const std::set<std::string, std::less<>> kDevices = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7", "com8",
        "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9", "conin$", "conout$",
    };
    return kDevices.contains(stem);
}

// Characters no file name holds, and "%", which would ask for an environment variable's value:
// such a name is not followed.
bool HasForbiddenCharacter(std::string_view path) {
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\"<>|?*%").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Where `path` leads on drive `letter` (lower case), the way the system reads it: "/" as "\",
// doubled separators as one, "." and ".." taken away, the periods and spaces that end the last
// name dropped. A name relative to a folder, or rooted without a letter ("\dir\x.vbs"), is taken
// from `base` (nullptr: only "E:\…" is accepted). Nothing when the path leaves the drive: another
// letter, a network or device path, a URL or a stream (any other ":"), ".." above the root, a
// device name, or a folder name ending in "." which the system would change.
std::optional<DrivePath> ResolveOnDrive(std::string_view path, char letter, const DrivePath* base) {
    if (path.empty() || path.size() > kMaxPathBytes || HasForbiddenCharacter(path)) {
        return std::nullopt;
    }
    DrivePath names;
    std::string_view rest = path;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        return std::nullopt;  // \\server\share, \\?\…, \\.\…
    }
    if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])) {
        if (AsciiLower(path[0]) != letter) {
            return std::nullopt;
        }
        rest = path.substr(2);
        const bool fullyQualified = !rest.empty() && IsSeparator(rest[0]);
        if (!fullyQualified) {  // "E:name", relative to the current folder of that drive
            if (base == nullptr) {
                return std::nullopt;
            }
            names = *base;
        }
    } else {
        if (base == nullptr) {
            return std::nullopt;
        }
        if (!IsSeparator(path[0])) {
            names = *base;
        }
    }
    if (rest.find(':') != std::string_view::npos) {
        return std::nullopt;
    }

    size_t start = 0;
    while (start < rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            ++end;
        }
        std::string_view name = rest.substr(start, end - start);
        const bool last = end == rest.size();
        start = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (names.empty()) {
                return std::nullopt;
            }
            names.pop_back();
            continue;
        }
        if (last) {
            name = TrimTrailingPeriodsAndSpaces(name);
        } else if (name.back() == '.') {
            return std::nullopt;
        }
        if (name.empty() || IsDeviceName(name)) {
            return std::nullopt;
        }
        names.emplace_back(name);
    }
    return names;
}

std::string DrivePathText(char letter, const DrivePath& names) {
    std::string text(1, static_cast<char>(letter - 'a' + 'A'));
    text += ":";
    for (const std::string& name : names) {
        text += "\\";
        text += name;
    }
    if (names.empty()) {
        text += "\\";
    }
    return text;
}

// ---- Command lines ----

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

// The commands of `line`, each a list of words. An unclosed quote runs to the end of the line.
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

// "/c", "//B", "/e:VBScript.Encode", "-File", "-ExecutionPolicy": a word that starts with "/" or
// "-" is never a file name itself (a rooted path is written "\dir\x.vbs").
bool IsSwitch(const Word& word) {
    return !word.quoted && (word.text.starts_with('/') || word.text.starts_with('-'));
}

// ---- The collection ----

class PayloadCollector {
public:
    PayloadCollector(char letter, DriveFiles& files) : letter_(letter), files_(files) {}

    // A file the link names. Of any type when `anyType` (a library handed to rundll32), else only
    // when its type runs code. Looked up once, and only while the look-ups last.
    void Offer(std::string_view name, const DrivePath* base, bool anyType) {
        std::string_view lastName = LastName(name);
        if (lastName.size() >= 2 && lastName[1] == ':') {
            lastName.remove_prefix(2);
        }
        if (lastName.empty() || lastName == "." || lastName == "..") {
            return;  // a folder
        }
        const std::optional<DrivePath> place = ResolveOnDrive(name, letter_, base);
        if (!place || place->empty() || (!anyType && !RunsCode(place->back()))) {
            return;
        }
        const std::string path = DrivePathText(letter_, *place);
        if (lookUps_ >= kMaxLookUps || !lookedUp_.insert(AsciiLower(path)).second) {
            return;
        }
        ++lookUps_;
        if (files_.IsFile(path)) {
            payload_.push_back(path);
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
                        Offer(std::string_view(word.text).substr(colon + 1), &base, false);
                    }
                    continue;
                }
                if (libraryNext) {
                    Offer(std::string_view(word.text).substr(0, word.firstComma), &base, true);
                    libraryNext = false;
                } else {
                    Offer(word.text, &base, false);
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

    std::vector<std::string> TakePayload() { return std::move(payload_); }

private:
    char letter_;
    DriveFiles& files_;
    std::set<std::string> lookedUp_;
    size_t lookUps_ = 0;
    std::vector<std::string> payload_;
};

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

}  // namespace

bool RunsCode(std::string_view fileName) {
    const std::string_view name = TrimTrailingPeriodsAndSpaces(LastName(fileName));
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string extension = AsciiLower(name.substr(dot + 1));
    for (const std::string_view known : kCodeExtensions) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> PayloadOf(const ShellLink& link, char driveLetter, DriveFiles& files) {
    if (!IsAsciiLetter(driveLetter)) {
        return {};
    }
    const char letter = AsciiLower(driveLetter);
    PayloadCollector collector(letter, files);
    const DrivePath root;

    // The target itself. The environment block's path asks for variables, so it only tells which
    // program the link starts.
    collector.Offer(link.linkInfoPath, nullptr, false);
    collector.Offer(link.idListPath, nullptr, false);
    collector.Offer(link.relativePath, &root, false);

    Runner runner = Runner::None;
    for (const std::string* target : {&link.environmentPath, &link.idListPath, &link.linkInfoPath, &link.relativePath}) {
        if (runner == Runner::None && !target->empty()) {
            runner = RunnerOf(*target);
        }
    }
    if (runner == Runner::None) {
        return collector.TakePayload();
    }

    // The runner starts in the link's working folder when that is on the drive; otherwise names
    // are taken from the root, where the link lies.
    const DrivePath base = ResolveOnDrive(link.workingDir, letter, &root).value_or(root);
    const std::string_view arguments = std::string_view(link.arguments).substr(0, kMaxArgumentBytes);
    collector.OfferArguments(arguments, SyntaxOf(runner), runner, base, false);
    return collector.TakePayload();
}

}  // namespace zorvel::drivewatch
