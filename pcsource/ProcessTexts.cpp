#include "pcsource/ProcessTexts.h"

#include <algorithm>

#include "cure/CommandLine.h"
#include "pcsource/SourceTexts.h"

namespace zorvel::pcsource {
namespace {

bool TiedByPathOnly(const TiedFile& file) { return file.quarantinedCopy.empty(); }

// The lines that name a process in the question: its command line and each file that ties it.
std::string ProcessLines(const TiedProcess& tied) {
    std::string lines = "Процесс: " + ProcessLabel(tied.process) + "\r\n";
    for (const TiedFile& file : tied.files) {
        if (cure::RunnerOf(tied.process.program) == cure::Runner::None) {
            lines += "Программа: " + Shown(file.path) + "\r\n";
        } else {
            lines += "Запускает: " + Shown(file.path) +
                     (TiedByPathOnly(file) ? " (этот файл только что снят с флешки в карантин)" : "") + "\r\n";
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
    std::string text = "Похоже, вирус с флешки работает на этом компьютере прямо сейчас и может снова заразить "
                       "каждую вставленную флешку.\r\n";
    for (const TiedProcess& tied : processes) text += "\r\n" + ProcessLines(tied);
    if (!sources.empty()) {
        text += "\r\nОн запускается при каждом входе в систему:\r\n";
        for (const Source& source : sources) text += "\r\n" + SourceLines(source);
    }
    const bool byBytes = std::any_of(processes.begin(), processes.end(), [](const TiedProcess& tied) {
        return std::any_of(tied.files.begin(), tied.files.end(), [](const TiedFile& file) { return !TiedByPathOnly(file); });
    });
    if (byBytes || !sources.empty()) {
        text += "\r\nКаждый из этих файлов байт в байт совпадает с файлом, снятым с флешки в карантин.\r\n";
    }
    text += sources.empty() ? (byBytes ? "\r\nОстановить вирус, а его файлы поместить в карантин? Другие программы и "
                                         "их окна останутся как есть, а файлы можно будет вернуть из карантина."
                                       : "\r\nОстановить вирус? Другие программы и их окна останутся как есть.")
                            : "\r\nОстановить вирус, убрать его из автозагрузки, а файлы поместить в карантин? Всё "
                              "снятое сохранится в карантине, и его можно будет вернуть.";
    return text;
}

std::string AfterText(int ended, int notEnded, bool somethingTaken, bool leftoverTaken,
                      const std::vector<std::string>& needAdministrator) {
    if (notEnded > 0 || ended == 0) return AfterText(somethingTaken, needAdministrator);
    std::string text = somethingTaken ? "Вирус остановлен и убран из автозагрузки, его файлы помещены в карантин."
                       : leftoverTaken ? "Вирус остановлен, его файлы помещены в карантин."
                                       : "Вирус остановлен.";
    const std::string administrator = AfterText(false, needAdministrator);
    if (!administrator.empty()) text += "\r\n\r\n" + administrator;
    return text;
}

std::string ProcessFoundLine(const RunningProcess& process) {
    return ":Процесс вируса на компьютере: " + ProcessLabel(process);
}
std::string ProcessEndedLine(const RunningProcess& process) {
    return ":Остановлен процесс вируса: " + ProcessLabel(process);
}
std::string ProcessGoneLine(const RunningProcess& process) {
    return ":Процесс вируса завершился сам, пока шёл вопрос: " + ProcessLabel(process);
}
std::string ProcessNotEndedLine(const RunningProcess& process) {
    return ":Не удалось остановить процесс вируса: " + ProcessLabel(process);
}
std::string ProcessChangedLine(const RunningProcess& process) {
    return ":Процесс изменился, пока шёл вопрос, и оставлен: " + ProcessLabel(process);
}
std::string ProcessDeclinedLine(const RunningProcess& process) {
    return ":Процесс вируса оставлен по вашему решению: " + ProcessLabel(process);
}
std::string ProcessUnreadableLine(const RunningProcess& process) {
    return ":Процесс не удалось прочитать, он пропущен: " + Shown(process.program) + " (№ " +
           std::to_string(process.id) + ")";
}

}  // namespace zorvel::pcsource
