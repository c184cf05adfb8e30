#pragma once

#include "quarantine/QuarantineFolder_win.h"
#include "pcsource/TakeAway.h"

namespace zorvel::pcsource {

// The PC's start-up places changed through the registry and the file system, everything taken
// kept in the quarantine first: files and Startup shortcuts as a stick's are, values in the record.
class Win32StartupChanges final : public StartupChanges {
public:
    explicit Win32StartupChanges(quarantine::QuarantineFolder& quarantine) : quarantine_(quarantine) {}

    void BeginTaking() override;
    void EndTaking() override;
    Permission MayRemove(const StartupEntry& entry) override;
    bool QuarantineFile(const std::string& path, const std::string& namedBy) override;
    bool RemoveEntry(const StartupEntry& entry) override;

private:
    quarantine::QuarantineFolder& quarantine_;
};

}  // namespace zorvel::pcsource
