#pragma once

#include <cstdint>
#include <string>

namespace zorvel::drivewatch {

// The drive watch's program-wide state: one instance lives as long as the main window.
struct DriveWatchState {
    std::string currentDrive;    // CurrentDrive: empty until the first arrival, then one upper-case letter
    int32_t recoveryCount = 0;   // RecoveryCount of the latest recovery
};

}  // namespace zorvel::drivewatch
