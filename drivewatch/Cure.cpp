#include "drivewatch/Cure.h"

#include "core/AsciiCase.h"
#include "drivewatch/Payload.h"
#include "drivewatch/ShellLink.h"

namespace zorvel::drivewatch {
namespace {

const std::string kQuarantined = ":Помещён в карантин: ";
const std::string kPayloadLeft = ":Не удалось поместить в карантин, файл оставлен на диске: ";
const std::string kShortcutLeft = ":Не удалось сохранить ярлык в карантине, ярлык оставлен на диске: ";

// The drive's files as the payload rule asks about them. The virus's shortcuts name the same few
// files again and again, so each is looked up once a run.
class StoreFiles final : public DriveFiles {
public:
    StoreFiles(QuarantineStore& store, std::unordered_map<std::string, bool>& known) : store_(store), known_(known) {}
    bool IsFile(const std::string& path) override {
        const auto [entry, added] = known_.try_emplace(AsciiLower(path), false);
        if (added) entry->second = store_.IsFile(path);
        return entry->second;
    }

private:
    QuarantineStore& store_;
    std::unordered_map<std::string, bool>& known_;
};

}  // namespace

Cure::Cure(QuarantineStore& store, std::function<void(const std::string&)> log)
    : store_(store), log_(std::move(log)) {}

void Cure::BeginRun(const std::string& currentDrive) {
    const char letter = currentDrive.size() == 1 ? currentDrive[0] : '\0';
    driveLetter_ = (letter >= 'A' && letter <= 'Z') ? letter : '\0';
    payload_.clear();
    noted_.clear();
    knownFiles_.clear();
    store_.BeginRun(driveLetter_);
}

bool Cure::BeforeShortcutDeleted(const std::string& path) {
    const std::optional<std::string> bytes = store_.ReadShortcut(path);
    if (!bytes || !store_.KeepShortcut(path, *bytes)) {
        log_(kShortcutLeft + path);
        return false;
    }
    if (driveLetter_ == '\0' || bytes->size() > kMaxShellLinkBytes) return true;
    const std::optional<ShellLink> link = ReadShellLink(*bytes);
    if (!link) return true;
    StoreFiles files(store_, knownFiles_);
    for (std::string& file : PayloadOf(*link, driveLetter_, files)) {
        if (noted_.insert(AsciiLower(file)).second) payload_.push_back({std::move(file), path});
    }
    return true;
}

int Cure::QuarantinePayload() {
    int moved = 0;
    for (const Payload& file : payload_) {
        // Gone already: moved under another spelling of its name (its 8.3 alias, say).
        if (!store_.IsFile(file.path)) continue;
        if (store_.QuarantineFile(file.path, file.namedBy)) {
            ++moved;
            log_(kQuarantined + file.path);
        } else {
            log_(kPayloadLeft + file.path);
        }
    }
    store_.EndRun();
    payload_.clear();
    knownFiles_.clear();
    return moved;
}

std::string QuarantineReportLine(int quarantined) {
    if (quarantined <= 0) return {};
    return "Помещено в карантин файлов вируса: " + std::to_string(quarantined);
}

}  // namespace zorvel::drivewatch
