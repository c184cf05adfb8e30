#include "pcsource/Sources.h"

#include <algorithm>

#include "cure/CodeFiles.h"
#include "drive/DrivePath.h"
#include "pcsource/StartedFiles.h"

namespace zorvel::pcsource {
std::optional<std::string> QuarantinedCopyOf(const std::string& path, const std::vector<QuarantinedFile>& quarantined,
                                             PcFiles& files) {
    const std::optional<uint64_t> size = files.FileSize(path);
    if (!size || *size == 0) return std::nullopt;
    for (const QuarantinedFile& copy : quarantined) {
        if (copy.size == *size && files.SameBytes(path, copy.path)) return copy.path;
    }
    return std::nullopt;
}

bool Source::EntryIsAFile() const {
    return entry.kind == StartupEntry::Kind::StartupFile && !files.empty() &&
           drive::FoldName(files.front().path) == drive::FoldName(entry.name);
}

std::vector<Source> FindSources(const std::vector<StartupEntry>& entries, const std::vector<QuarantinedFile>& quarantined,
                                PcFiles& files, const std::set<std::string>& alreadyTaken,
                                const std::function<bool(const std::string& path)>& isUsersFile,
                                std::vector<LeftFile>* left) {
    std::vector<Source> sources;
    for (const StartupEntry& entry : entries) {
        std::vector<std::string> started;
        if (entry.kind == StartupEntry::Kind::StartupFile) {
            // Opened by the shell at log-on: it runs as code only by its type.
            std::optional<std::string> self = LocalFilePath(entry.name);
            if (self && cure::RunsAsCode(*self, false)) started.push_back(*self);
        }
        if (entry.kind == StartupEntry::Kind::ScheduledTask) {
            for (const std::string& action : entry.actions) {
                for (std::string& path : FilesStartedBy(action, files)) started.push_back(std::move(path));
            }
        } else {
            for (std::string& path : FilesStartedBy(entry.command, files)) started.push_back(std::move(path));
        }

        Source source{entry, {}};
        std::set<std::string> seen;
        std::vector<std::string> distinct;
        std::vector<LeftFile> leftHere;
        for (const std::string& path : started) {
            const std::string folded = drive::FoldName(path);
            if (!seen.insert(folded).second) continue;
            distinct.push_back(path);
            if (alreadyTaken.contains(folded) && !files.FileSize(path)) {
                source.files.push_back({path, ""});
                continue;
            }
            const Tie tie = TieOf(path, quarantined, files);
            if (tie.kind == Tie::Kind::Tied) source.files.push_back({path, tie.quarantinedCopy});
            if (tie.kind == Tie::Kind::Left) leftHere.push_back({path, tie.why});
        }
        if (!leftHere.empty()) {
            if (left) left->insert(left->end(), leftHere.begin(), leftHere.end());
            continue;
        }
        if (source.files.empty()) continue;
        // Taking the entry away would stop the user's own file from starting too. Asked only of a
        // tied entry, since the answer may cost a hash of the file.
        if (isUsersFile && std::any_of(distinct.begin(), distinct.end(), isUsersFile)) continue;
        sources.push_back(std::move(source));
    }
    return sources;
}

std::string IdentityOf(const Source& source) {
    const StartupEntry& entry = source.entry;
    std::string identity = entry.kind == StartupEntry::Kind::RunValue        ? "value"
                           : entry.kind == StartupEntry::Kind::ScheduledTask ? "task"
                                                                             : "file";
    for (const std::string* part : {&entry.hive, &entry.key, &entry.name, &entry.data, &entry.part, &entry.command}) {
        identity += '\n' + drive::FoldName(*part);
    }
    for (const std::string& action : entry.actions) identity += '\n' + drive::FoldName(action);
    for (const TiedFile& file : source.files) identity += '\n' + drive::FoldName(file.path);
    return identity;
}

}  // namespace zorvel::pcsource
