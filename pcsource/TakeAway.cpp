#include "pcsource/TakeAway.h"

#include "drive/DrivePath.h"
#include "pcsource/RecordWords.h"
#include "pcsource/SourceTexts.h"

namespace zorvel::pcsource {

TakeResult TakeAway(const Source& source, StartupChanges& changes, const std::function<void(const std::string&)>& log,
                    std::set<std::string>& taken) {
    const StartupEntry& entry = source.entry;
    switch (changes.MayRemove(entry)) {
        case StartupChanges::Permission::NeedsAdministrator:
            log(NeedsAdministratorLine(entry));
            return TakeResult::NeedsAdministrator;
        case StartupChanges::Permission::Refused:
            log(EntryLeftLine(entry));
            return TakeResult::Failed;
        case StartupChanges::Permission::Granted:
            break;
    }
    // The record names the entry that started each file, as a stick's record names the shortcut.
    const std::string namedBy = entry.kind == StartupEntry::Kind::RunValue ? entry.hive + "\\" + entry.key + "\\" + entry.name
                                : entry.kind == StartupEntry::Kind::ScheduledTask ? TaskStartedBy(entry.name)
                                                                                  : entry.name;
    for (const TiedFile& file : source.files) {
        if (file.quarantinedCopy.empty()) continue;  // already taken in this run
        if (!changes.QuarantineFile(file.path, namedBy)) {
            log(FileLeftLine(file.path));
            return TakeResult::Failed;
        }
        taken.insert(drive::FoldName(file.path));
        log(FileTakenLine(file.path));
    }
    if (source.EntryIsAFile()) return TakeResult::Taken;
    if (!changes.RemoveEntry(entry)) {
        log(EntryLeftLine(entry));
        return TakeResult::Failed;
    }
    log(EntryRemovedLine(entry));
    return TakeResult::Taken;
}

}  // namespace zorvel::pcsource
