#include "quarantine/RestoreDecisions.h"

#include "drive/DriveKind.h"
#include "quarantine/PlaceChecks.h"

#include <algorithm>

namespace zorvel::quarantine {

std::string StickName(const Volume& volume) {
    const std::string serial = "серийный номер " + SerialText(volume.serial);
    return volume.label.empty() ? "без метки (" + serial + ")" : "«" + volume.label + "» (" + serial + ")";
}

Destination::Check CheckItem(const RecordedItem& item, const RunRecord& run, char runLetter, bool bytesThere,
                             const std::optional<Volume>& volumeNow, std::string& text) {
    using Check = Destination::Check;
    if (item.deleted) {
        text = "удалён из карантина";
        return Check::Impossible;
    }
    if (!bytesThere) {
        text = "повреждён: его байтов в карантине нет";
        return Check::Impossible;
    }
    if (item.kind == ItemKind::Folder) {
        text = "папку вируса незачем возвращать: она сама появится, если вернуть файл из неё";
        return Check::Impossible;
    }
    if (item.kind == ItemKind::StartupValue) {
        if (auto refused = RefusedRegistryPlace(item.hive, item.key, item.valueName, item.listPart)) {
            text = "нельзя вернуть: " + *refused;
            return Check::Impossible;
        }
        text = "вернётся в " + item.hive + "\\" + item.key;
        return Check::Ready;
    }
    if (item.kind == ItemKind::ScheduledTask) {
        if (!item.readable || item.data.empty()) {
            text = "нельзя вернуть: запись о задании не читается";
            return Check::Impossible;
        }
        if (!IsTaskPath(item.where)) {
            text = "нельзя вернуть: путь задания в записи не годится";
            return Check::Impossible;
        }
        text = "вернётся в планировщик заданий";
        return Check::Ready;
    }
    if (auto refused = RefusedPath(item.where, runLetter)) {
        text = "на прежнее место нельзя: " + *refused + "; можно вернуть в папку";
        return Check::OtherVolume;
    }
    if (runLetter == '\0') {
        text = "вернётся в " + item.where;
        return Check::Ready;
    }
    const std::string drive = std::string(1, runLetter) + ":";
    if (!run.volume || run.volumeLetter != runLetter) {
        text = "флешку этой проверки программа не запомнила, и её не проверить: можно вернуть только в папку";
        return Check::OtherVolume;
    }
    const std::string plugIn = "вставьте флешку " + StickName(*run.volume) + " как диск " + drive;
    if (!volumeNow) {
        text = "диска " + drive + " сейчас нет: " + plugIn + ", или верните в папку";
        return Check::NoVolume;
    }
    if (!(*volumeNow == *run.volume)) {
        text = "диск " + drive + " сейчас другой (" + StickName(*volumeNow) + "): " + plugIn + ", или верните в папку";
        return Check::OtherVolume;
    }
    text = "вернётся в " + item.where;
    return Check::Ready;
}

Destination::Check CheckPcDrive(const RecordedItem& item, const PcDriveNow& now, Destination::Check check,
                                std::string& text) {
    using Check = Destination::Check;
    if (check != Check::Ready || item.kind == ItemKind::StartupValue || item.kind == ItemKind::ScheduledTask ||
        item.where.size() < 3)
        return check;
    const std::string drive = item.where.substr(0, 2);
    if (now.driveType == drive::kDriveNoRootDir || now.driveType == drive::kDriveUnknown) {
        text = "диска " + drive + " сейчас нет: " +
               (item.volumeSerial ? "вставьте диск с серийным номером " + SerialText(*item.volumeSerial) + " как диск " +
                                        drive + ", или верните в папку"
                                  : std::string("можно вернуть только в папку"));
        return Check::NoVolume;
    }
    if (now.driveType == drive::kDriveRemote) {
        text = "диск " + drive + " теперь сетевой: можно вернуть только в папку";
        return Check::OtherVolume;
    }
    if (!item.volumeSerial) {
        if (now.driveType == drive::kDriveFixed) return check;
        text = "на каком томе диска " + drive +
               " лежал файл, программа не запомнила, а диск съёмный: можно вернуть только в папку";
        return Check::OtherVolume;
    }
    const std::string plugIn = "вставьте диск с серийным номером " + SerialText(*item.volumeSerial) + " как диск " + drive;
    if (!now.serial) {
        text = "диска " + drive + " сейчас нет: " + plugIn + ", или верните в папку";
        return Check::NoVolume;
    }
    if (*now.serial != *item.volumeSerial) {
        text = "диск " + drive + " сейчас другой (серийный номер " + SerialText(*now.serial) + "): " + plugIn +
               ", или верните в папку";
        return Check::OtherVolume;
    }
    return check;
}

bool IsTaskPath(std::string_view path) {
    if (path.size() < 2 || path.size() > kMaxTaskPathBytes || path.front() != '\\' || path.back() == '\\') return false;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") return false;
        for (const char c : name) {
            if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/:*?\"<>|").find(c) != std::string_view::npos)
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::string NameBeside(std::string_view name, int attempt) {
    if (attempt <= 1) return std::string(name);
    size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) dot = name.size();
    const std::string mark = attempt == 2 ? " (из карантина)" : " (из карантина " + std::to_string(attempt - 1) + ")";
    return std::string(name.substr(0, dot)) + mark + std::string(name.substr(dot));
}

std::string PlaceInFolder(std::string_view folder, std::string_view original) {
    const size_t slash = original.rfind('\\');
    const std::string_view name = slash == std::string_view::npos ? original : original.substr(slash + 1);
    std::string place(folder);
    if (!place.ends_with('\\')) place += '\\';
    return place + std::string(name);
}

}  // namespace zorvel::quarantine
