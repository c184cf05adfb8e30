#include "pcsource/SourceTexts.h"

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
    if (entry.kind == StartupEntry::Kind::ScheduledTask) return "задание планировщика " + Shown(entry.name);
    if (entry.kind == StartupEntry::Kind::RunValue) {
        std::string label = entry.hive + "\\" + entry.key + ", параметр «" + Shown(entry.name, 100) + "»";
        if (!entry.part.empty()) label += ", программа «" + Shown(entry.part) + "»";
        return label;
    }
    return Shown(entry.name) + (entry.machineWide ? " (папка автозагрузки всех пользователей)" : " (папка автозагрузки)");
}

namespace {

// The entry as a question names it: a value with its command, or a Startup file (and a shortcut's
// command); each line ends in a line break.
std::string EntryLines(const Source& source) {
    const StartupEntry& entry = source.entry;
    if (entry.kind == StartupEntry::Kind::RunValue) {
        // The policy's key and a list of programs are named as such: the user looks there by hand.
        const char* const place = !entry.part.empty()    ? "Программа в списке автозагрузки: "
                                  : IsPolicyRunKey(entry) ? "Запись автозагрузки в политике: "
                                                          : "Запись автозагрузки: ";
        return place + EntryLabel(entry) + "\r\nКоманда: " + Shown(entry.command) + "\r\n";
    }
    if (entry.kind == StartupEntry::Kind::ScheduledTask) {
        std::string lines = "Задание планировщика: " + Shown(entry.name) + "\r\n";
        for (const std::string& action : entry.actions) lines += "Команда: " + Shown(action) + "\r\n";
        return lines;
    }
    std::string lines = source.EntryIsAFile() ? "Файл" : "Ярлык";
    lines += entry.machineWide ? " в папке автозагрузки всех пользователей: " : " в папке автозагрузки: ";
    lines += Shown(entry.name) + "\r\n";
    if (!source.EntryIsAFile()) lines += "Команда: " + Shown(entry.command) + "\r\n";
    return lines;
}

}  // namespace

std::string SourceLines(const Source& source) {
    std::string lines = EntryLines(source);
    for (const TiedFile& file : source.files) {
        if (!(source.EntryIsAFile() && &file == &source.files.front())) lines += "Запускает: " + Shown(file.path) + "\r\n";
    }
    return lines;
}

std::string QuestionText(const Source& source) {
    const StartupEntry& entry = source.entry;
    std::string text = "Похоже, вирус с флешки поселился на этом компьютере и запускается ";
    text += entry.kind == StartupEntry::Kind::ScheduledTask ? "планировщиком заданий.\r\n\r\n"
                                                            : "при каждом входе в систему.\r\n\r\n";
    text += EntryLines(source) + "\r\n";
    // The tie is what it is, the same bytes: the verdict is the user's.
    text += source.EntryIsAFile() ? "Он байт в байт совпадает с файлом, снятым с флешки в карантин."
            : entry.kind == StartupEntry::Kind::ScheduledTask
                ? "Оно запускает файл, байт в байт совпадающий с файлом, снятым с флешки в карантин:"
                : "Она запускает файл, байт в байт совпадающий с файлом, снятым с флешки в карантин:";
    for (const TiedFile& file : source.files) {
        if (!(source.EntryIsAFile() && &file == &source.files.front())) text += "\r\n" + Shown(file.path);
    }
    text += "\r\n\r\n";
    text += entry.kind == StartupEntry::Kind::RunValue && !entry.part.empty()
                ? "Убрать эту программу из списка автозагрузки (остальные программы списка останутся), а файл "
                  "поместить в карантин?"
            : entry.kind == StartupEntry::Kind::RunValue ? "Убрать эту запись из автозагрузки, а файл поместить в карантин?"
            : entry.kind == StartupEntry::Kind::ScheduledTask
                ? "Удалить это задание из планировщика, а файл поместить в карантин?"
            : source.EntryIsAFile() ? "Поместить этот файл в карантин?"
                                    : "Убрать этот ярлык из автозагрузки, а файл поместить в карантин?";
    text += " Всё снятое сохранится в карантине, и его можно будет вернуть.";
    return text;
}

std::string QuestionText(const std::vector<Source>& sources) {
    if (sources.size() == 1) return QuestionText(sources.front());
    std::string text =
        "Похоже, вирус с флешки поселился на этом компьютере и запускается при каждом входе в систему сразу "
        "из нескольких мест:\r\n";
    for (const Source& source : sources) text += "\r\n" + SourceLines(source);
    text += "\r\nКаждый из этих файлов байт в байт совпадает с файлом, снятым с флешки в карантин.\r\n\r\n"
            "Убрать всё это из автозагрузки, а файлы поместить в карантин? Всё снятое сохранится в карантине, и его "
            "можно будет вернуть.";
    return text;
}

std::string AfterText(bool somethingTaken, const std::vector<std::string>& needAdministrator) {
    std::string text;
    if (somethingTaken) {
        text = "Вирус убран из автозагрузки, но он ещё работает на этом компьютере и может снова заразить флешку, "
               "пока вы не выйдете из системы или не перезагрузите компьютер. Выйдите из системы или перезагрузите "
               "компьютер сейчас.";
    }
    if (!needAdministrator.empty()) {
        if (!text.empty()) text += "\r\n\r\n";
        text += "Запись автозагрузки для всех пользователей оставлена на месте: убрать её может только "
                "администратор компьютера.";
        for (const std::string& label : needAdministrator) text += "\r\n" + label;
    }
    return text;
}

std::string FoundLine(const Source& source) {
    return ":Источник вируса на компьютере: " + EntryLabel(source.entry);
}
std::string FileTakenLine(const std::string& path) { return ":Помещён в карантин с компьютера: " + Shown(path); }
std::string FileLeftLine(const std::string& path) {
    return ":Не удалось поместить в карантин, файл оставлен на компьютере: " + Shown(path);
}
std::string EntryRemovedLine(const StartupEntry& entry) {
    if (entry.kind == StartupEntry::Kind::ScheduledTask) return ":Удалено " + EntryLabel(entry);
    if (!entry.part.empty()) return ":Убрано из списка автозагрузки: " + EntryLabel(entry);
    return ":Убрано из автозагрузки: " + EntryLabel(entry);
}
std::string EntryLeftLine(const StartupEntry& entry) {
    return ":Не удалось убрать из автозагрузки, запись оставлена: " + EntryLabel(entry);
}
std::string NeedsAdministratorLine(const StartupEntry& entry) {
    return ":Источник вируса оставлен, убрать его может только администратор: " + EntryLabel(entry);
}
std::string DeclinedLine(const StartupEntry& entry) {
    return ":Источник вируса оставлен по вашему решению: " + EntryLabel(entry);
}
std::string LeftByRuleLine(const LeftFile& file) {
    return ":Совпадает с файлом из карантина, но не тронут (" + Shown(file.why) + "): " + Shown(file.path);
}
std::string LeftoverChangedLine(const std::string& path) {
    return ":Файл остановленного процесса изменился и оставлен на компьютере: " + Shown(path);
}
std::string ChangedLine(const StartupEntry& entry) {
    return ":Запись автозагрузки изменилась, пока шёл вопрос, и оставлена: " + EntryLabel(entry);
}

}  // namespace zorvel::pcsource
