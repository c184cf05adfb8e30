#pragma once

#include <string>

#include "drive/DriveKind.h"

namespace zorvel::drive {

// The system's answers about drive letters, each asked when the decision needs it.
class Win32DriveFacts : public DriveFacts {
public:
    uint32_t DriveType(char letter) override;
    bool IsVolumeRoot(char letter) override;
    std::string DosDeviceTarget(char letter) override;
    std::optional<uint32_t> BusType(char letter) override;
    bool HoldsWindows(char letter) override;
    bool HasMedia(char letter) override;
};

// The letters of the sticks attached now, in the order of the alphabet ("EG").
std::string AttachedSticks(DriveFacts& facts);

}  // namespace zorvel::drive
