#include "pcsource/SourceTexts.h"

#include "core/Texts.h"
#include "drive/DrivePath.h"

namespace zorvel::pcsource {

bool IsPolicyRunKey(const StartupEntry& entry) {
    return entry.kind == StartupEntry::Kind::RunValue &&
           drive::FoldName(entry.key).ends_with(drive::FoldName("\\Policies\\Explorer\\Run"));
}

std::string Shown(const std::string& text, size_t limit) {
    std::string shown;
    for (const char c : text) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (shown.size() <= limit) return shown;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return shown.substr(0, cut) + "…";
}

std::string EntryLabel(const StartupEntry& entry) {
    if (entry.kind == StartupEntry::Kind::ScheduledTask) return Text(TextId::SourceTask, {Shown(entry.name)});
    if (entry.kind == StartupEntry::Kind::RunValue) {
        if (!entry.part.empty())
            return Text(TextId::SourceRunValuePart, {entry.hive + "\\" + entry.key, Shown(entry.name, 100), Shown(entry.part)});
        return Text(TextId::SourceRunValue, {entry.hive + "\\" + entry.key, Shown(entry.name, 100)});
    }
    return Text(entry.machineWide ? TextId::SourceCommonStartupFile : TextId::SourceStartupFile, {Shown(entry.name)});
}

namespace {

// The entry as a question names it: a value with its command, or a Startup file (and a shortcut's
// command); each line ends in a line break.
std::string EntryLines(const Source& source) {
    const StartupEntry& entry = source.entry;
    if (entry.kind == StartupEntry::Kind::RunValue) {
        // The policy's key and a list of programs are named as such: the user looks there by hand.
        const TextId place = !entry.part.empty()    ? TextId::QuestionListProgram
                             : IsPolicyRunKey(entry) ? TextId::QuestionPolicyRunValue
                                                     : TextId::QuestionRunValue;
        return Text(place, {EntryLabel(entry)}) + "\r\n" + Text(TextId::QuestionCommand, {Shown(entry.command)}) + "\r\n";
    }
    if (entry.kind == StartupEntry::Kind::ScheduledTask) {
        std::string lines = Text(TextId::QuestionTask, {Shown(entry.name)}) + "\r\n";
        for (const std::string& action : entry.actions) lines += Text(TextId::QuestionCommand, {Shown(action)}) + "\r\n";
        return lines;
    }
    const TextId place = source.EntryIsAFile()
                             ? (entry.machineWide ? TextId::QuestionCommonStartupFile : TextId::QuestionStartupFile)
                             : (entry.machineWide ? TextId::QuestionCommonStartupShortcut : TextId::QuestionStartupShortcut);
    std::string lines = Text(place, {Shown(entry.name)}) + "\r\n";
    if (!source.EntryIsAFile()) lines += Text(TextId::QuestionCommand, {Shown(entry.command)}) + "\r\n";
    return lines;
}

}  // namespace

std::string SourceLines(const Source& source) {
    std::string lines = EntryLines(source);
    for (const TiedFile& file : source.files) {
        if (!(source.EntryIsAFile() && &file == &source.files.front())) lines += Text(TextId::QuestionStarts, {Shown(file.path)}) + "\r\n";
    }
    return lines;
}

std::string QuestionText(const Source& source) {
    const StartupEntry& entry = source.entry;
    std::string text = Text(entry.kind == StartupEntry::Kind::ScheduledTask ? TextId::QuestionSettledByTask
                                                                            : TextId::QuestionSettledAtLogOn) +
                       "\r\n\r\n";
    text += EntryLines(source) + "\r\n";
    // The tie is what it is, the same bytes: the verdict is the user's.
    text += Text(source.EntryIsAFile()                                ? TextId::QuestionFileTied
                 : entry.kind == StartupEntry::Kind::ScheduledTask ? TextId::QuestionTaskStartsTied
                                                                   : TextId::QuestionEntryStartsTied);
    for (const TiedFile& file : source.files) {
        if (!(source.EntryIsAFile() && &file == &source.files.front())) text += "\r\n" + Shown(file.path);
    }
    text += "\r\n\r\n";
    text += Text(entry.kind == StartupEntry::Kind::RunValue && !entry.part.empty() ? TextId::QuestionTakeListProgram
                 : entry.kind == StartupEntry::Kind::RunValue                       ? TextId::QuestionTakeRunValue
                 : entry.kind == StartupEntry::Kind::ScheduledTask                  ? TextId::QuestionTakeTask
                 : source.EntryIsAFile()                                            ? TextId::QuestionTakeFile
                                                                                    : TextId::QuestionTakeShortcut);
    text += " " + Text(TextId::QuestionAllKept);
    return text;
}

std::string QuestionText(const std::vector<Source>& sources) {
    if (sources.size() == 1) return QuestionText(sources.front());
    std::string text = Text(TextId::QuestionManyPlaces) + "\r\n";
    for (const Source& source : sources) text += "\r\n" + SourceLines(source);
    text += "\r\n" + Text(TextId::QuestionEachFileTied) + "\r\n\r\n" + Text(TextId::QuestionTakeAll) + " " +
            Text(TextId::QuestionAllKept);
    return text;
}

std::string AfterText(bool somethingTaken, const std::vector<std::string>& needAdministrator) {
    std::string text;
    if (somethingTaken) {
        text = Text(TextId::AfterStillRunning);
    }
    if (!needAdministrator.empty()) {
        if (!text.empty()) text += "\r\n\r\n";
        text += Text(TextId::AfterNeedsAdministrator);
        for (const std::string& label : needAdministrator) text += "\r\n" + label;
    }
    return text;
}

std::string FoundLine(const Source& source) {
    return Text(TextId::SourceFoundLine, {EntryLabel(source.entry)});
}
std::string FileTakenLine(const std::string& path) { return Text(TextId::SourceFileTakenLine, {Shown(path)}); }
std::string FileLeftLine(const std::string& path) {
    return Text(TextId::SourceFileLeftLine, {Shown(path)});
}
std::string EntryRemovedLine(const StartupEntry& entry) {
    if (entry.kind == StartupEntry::Kind::ScheduledTask) return Text(TextId::SourceTaskRemovedLine, {EntryLabel(entry)});
    if (!entry.part.empty()) return Text(TextId::SourceListProgramRemovedLine, {EntryLabel(entry)});
    return Text(TextId::SourceEntryRemovedLine, {EntryLabel(entry)});
}
std::string EntryLeftLine(const StartupEntry& entry) {
    return Text(TextId::SourceEntryLeftLine, {EntryLabel(entry)});
}
std::string NeedsAdministratorLine(const StartupEntry& entry) {
    return Text(TextId::SourceNeedsAdministratorLine, {EntryLabel(entry)});
}
std::string DeclinedLine(const StartupEntry& entry) {
    return Text(TextId::SourceDeclinedLine, {EntryLabel(entry)});
}
std::string LeftByRuleLine(const LeftFile& file) {
    return Text(TextId::SourceLeftByRuleLine, {Shown(file.why), Shown(file.path)});
}
std::string LeftoverChangedLine(const std::string& path) {
    return Text(TextId::LeftoverChangedLine, {Shown(path)});
}
std::string ChangedLine(const StartupEntry& entry) {
    return Text(TextId::SourceChangedLine, {EntryLabel(entry)});
}

}  // namespace zorvel::pcsource
