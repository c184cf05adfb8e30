#pragma once

#include <optional>
#include <string>

#include "drive/DriveBytes.h"
#include "drive/UntouchedEntries.h"

namespace zorvel::drive {

// The root's files hashed, each through a handle opened on the entry
// itself and checked to be on the drive; one that is not is told to `untouched` and not read.
class Win32DriveBytes final : public DriveBytes {
public:
    explicit Win32DriveBytes(UntouchedEntries* untouched = nullptr) : untouched_(untouched) {}
    std::optional<FileBytes> Read(const std::string& path) override;

private:
    UntouchedEntries* untouched_;
};

}  // namespace zorvel::drive
