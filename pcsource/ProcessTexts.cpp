#include "pcsource/ProcessTexts.h"

#include <algorithm>

#include "core/Texts.h"
#include "cure/CommandLine.h"
#include "pcsource/SourceTexts.h"

namespace zorvel::pcsource {
namespace {

bool TiedByPathOnly(const TiedFile& file) { return file.quarantinedCopy.empty(); }

// The lines that name a process in the question: its command line and each file that ties it.
std::string ProcessLines(const TiedProcess& tied) {
    std::string lines = Text(TextId::QuestionProcess, {ProcessLabel(tied.process)}) + "\r\n";
    for (const TiedFile& file : tied.files) {
        if (cure::RunnerOf(tied.process.program) == cure::Runner::None) {
            lines += Text(TextId::QuestionProgram, {Shown(file.path)}) + "\r\n";
        } else {
            lines += Text(TextId::QuestionStarts, {Shown(file.path)}) +
                     (TiedByPathOnly(file) ? " " + Text(TextId::QuestionJustTaken) : "") + "\r\n";
        }
    }
    return lines;
}

}  // namespace

std::string ProcessLabel(const RunningProcess& process) {
    return Shown(process.commandLine.empty() ? process.program : process.commandLine);
}

std::string QuestionText(const std::vector<TiedProcess>& processes, const std::vector<Source>& sources) {
    if (processes.empty()) return QuestionText(sources);
    std::string text = Text(TextId::QuestionProcessRuns) + "\r\n";
    for (const TiedProcess& tied : processes) text += "\r\n" + ProcessLines(tied);
    if (!sources.empty()) {
        text += "\r\n" + Text(TextId::QuestionStartsAtLogOn) + "\r\n";
        for (const Source& source : sources) text += "\r\n" + SourceLines(source);
    }
    const bool byBytes = std::any_of(processes.begin(), processes.end(), [](const TiedProcess& tied) {
        return std::any_of(tied.files.begin(), tied.files.end(), [](const TiedFile& file) { return !TiedByPathOnly(file); });
    });
    if (byBytes || !sources.empty()) {
        text += "\r\n" + Text(TextId::QuestionEachFileTied) + "\r\n";
    }
    text += "\r\n" + (sources.empty() ? Text(byBytes ? TextId::QuestionStopTakeFiles : TextId::QuestionStop)
                                       : Text(TextId::QuestionStopTakeAll) + " " + Text(TextId::QuestionAllKept));
    return text;
}

std::string AfterText(int ended, int notEnded, bool somethingTaken, bool leftoverTaken,
                      const std::vector<std::string>& needAdministrator) {
    if (notEnded > 0 || ended == 0) return AfterText(somethingTaken, needAdministrator);
    std::string text = Text(somethingTaken  ? TextId::AfterStoppedAndTaken
                            : leftoverTaken ? TextId::AfterStoppedFilesTaken
                                            : TextId::AfterStopped);
    const std::string administrator = AfterText(false, needAdministrator);
    if (!administrator.empty()) text += "\r\n\r\n" + administrator;
    return text;
}

std::string ProcessFoundLine(const RunningProcess& process) {
    return Text(TextId::ProcessFoundLine, {ProcessLabel(process)});
}
std::string ProcessEndedLine(const RunningProcess& process) {
    return Text(TextId::ProcessEndedLine, {ProcessLabel(process)});
}
std::string ProcessGoneLine(const RunningProcess& process) {
    return Text(TextId::ProcessGoneLine, {ProcessLabel(process)});
}
std::string ProcessNotEndedLine(const RunningProcess& process) {
    return Text(TextId::ProcessNotEndedLine, {ProcessLabel(process)});
}
std::string ProcessChangedLine(const RunningProcess& process) {
    return Text(TextId::ProcessChangedLine, {ProcessLabel(process)});
}
std::string ProcessDeclinedLine(const RunningProcess& process) {
    return Text(TextId::ProcessDeclinedLine, {ProcessLabel(process)});
}
std::string ProcessUnreadableLine(const RunningProcess& process) {
    return Text(TextId::ProcessUnreadableLine, {Shown(process.program), std::to_string(process.id)});
}

}  // namespace zorvel::pcsource
