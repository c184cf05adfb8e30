#pragma once

#include <optional>
#include <string>

#include "drivewatch/FolderWorm.h"
#include "drivewatch/UntouchedEntries.h"

namespace zorvel::quarantine {

// The root's files hashed for the folder worm's rule, each through a handle opened on the entry
// itself and checked to be on the drive; one that is not is told to `untouched` and not read.
class Win32DriveBytes final : public drivewatch::DriveBytes {
public:
    explicit Win32DriveBytes(drivewatch::UntouchedEntries* untouched = nullptr) : untouched_(untouched) {}
    std::optional<drivewatch::FileBytes> Read(const std::string& path) override;

private:
    drivewatch::UntouchedEntries* untouched_;
};

}  // namespace zorvel::quarantine
