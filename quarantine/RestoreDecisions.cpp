#include "quarantine/RestoreDecisions.h"

#include "core/Texts.h"
#include "drive/DriveKind.h"
#include "quarantine/PlaceChecks.h"

#include <algorithm>

namespace zorvel::quarantine {

std::string StickName(const Volume& volume) {
    const std::string serial = Text(TextId::SerialNumber, {SerialText(volume.serial)});
    return volume.label.empty() ? Text(TextId::StickWithoutLabel, {serial}) : Text(TextId::StickName, {volume.label, serial});
}

Destination::Check CheckItem(const RecordedItem& item, const RunRecord& run, char runLetter, bool bytesThere,
                             const std::optional<Volume>& volumeNow, std::string& text) {
    using Check = Destination::Check;
    if (item.deleted) {
        text = Text(TextId::CheckDeleted);
        return Check::Impossible;
    }
    if (!bytesThere) {
        text = Text(TextId::CheckBytesMissing);
        return Check::Impossible;
    }
    if (item.kind == ItemKind::Folder) {
        text = Text(TextId::CheckFolderNeedsNoRestore);
        return Check::Impossible;
    }
    if (item.kind == ItemKind::StartupValue) {
        if (auto refused = RefusedRegistryPlace(item.hive, item.key, item.valueName, item.listPart)) {
            text = Text(TextId::CheckCannotRestore, {*refused});
            return Check::Impossible;
        }
        text = Text(TextId::CheckGoesBackTo, {item.hive + "\\" + item.key});
        return Check::Ready;
    }
    if (item.kind == ItemKind::ScheduledTask) {
        if (!item.readable || item.data.empty()) {
            text = Text(TextId::CheckTaskUnreadable);
            return Check::Impossible;
        }
        if (!IsTaskPath(item.where)) {
            text = Text(TextId::CheckTaskPathBad);
            return Check::Impossible;
        }
        text = Text(TextId::CheckGoesBackToScheduler);
        return Check::Ready;
    }
    if (auto refused = RefusedPath(item.where, runLetter)) {
        text = Text(TextId::CheckNotToOriginal, {*refused});
        return Check::OtherVolume;
    }
    if (runLetter == '\0') {
        text = Text(TextId::CheckGoesBackTo, {item.where});
        return Check::Ready;
    }
    const std::string drive = std::string(1, runLetter) + ":";
    if (!run.volume || run.volumeLetter != runLetter) {
        text = Text(TextId::CheckStickUnknown);
        return Check::OtherVolume;
    }
    const std::string plugIn = Text(TextId::CheckPlugInStick, {StickName(*run.volume), drive});
    if (!volumeNow) {
        text = Text(TextId::CheckDriveMissing, {drive, plugIn});
        return Check::NoVolume;
    }
    if (!(*volumeNow == *run.volume)) {
        text = Text(TextId::CheckDriveOther, {drive, StickName(*volumeNow), plugIn});
        return Check::OtherVolume;
    }
    text = Text(TextId::CheckGoesBackTo, {item.where});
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
        text = item.volumeSerial
                   ? Text(TextId::CheckDriveMissing,
                          {drive, Text(TextId::CheckPlugInDisk, {SerialText(*item.volumeSerial), drive})})
                   : Text(TextId::CheckDriveMissingFolderOnly, {drive});
        return Check::NoVolume;
    }
    if (now.driveType == drive::kDriveRemote) {
        text = Text(TextId::CheckDriveNetwork, {drive});
        return Check::OtherVolume;
    }
    if (!item.volumeSerial) {
        if (now.driveType == drive::kDriveFixed) return check;
        text = Text(TextId::CheckVolumeUnknown, {drive});
        return Check::OtherVolume;
    }
    const std::string plugIn = Text(TextId::CheckPlugInDisk, {SerialText(*item.volumeSerial), drive});
    if (!now.serial) {
        text = Text(TextId::CheckDriveMissing, {drive, plugIn});
        return Check::NoVolume;
    }
    if (*now.serial != *item.volumeSerial) {
        text = Text(TextId::CheckDriveOther,
                    {drive, Text(TextId::SerialNumber, {SerialText(*now.serial)}), plugIn});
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
    const std::string stem(name.substr(0, dot));
    return (attempt == 2 ? Text(TextId::BesideNameFirst, {stem})
                         : Text(TextId::BesideName, {stem, std::to_string(attempt - 1)})) +
           std::string(name.substr(dot));
}

std::string PlaceInFolder(std::string_view folder, std::string_view original) {
    const size_t slash = original.rfind('\\');
    const std::string_view name = slash == std::string_view::npos ? original : original.substr(slash + 1);
    std::string place(folder);
    if (!place.ends_with('\\')) place += '\\';
    return place + std::string(name);
}

}  // namespace zorvel::quarantine
