#pragma once

#include <cstdint>
#include <string>

#include "drive/DriveKind.h"
#include "drivewatch/DriveWatchState.h"

namespace zorvel::drivewatch {

inline constexpr uint32_t kDeviceArrival = 0x8000;         // DBT_DEVICEARRIVAL
inline constexpr uint32_t kDeviceRemoveComplete = 0x8004;  // DBT_DEVICEREMOVECOMPLETE
inline constexpr uint32_t kDeviceTypeVolume = 2;           // DBT_DEVTYP_VOLUME

// Everything the device-change handler does to the outside goes through these operations, so the
// handler runs without any window.
class DeviceNoticeHost {
public:
    virtual ~DeviceNoticeHost() = default;
    virtual void AppendDeviceLog(const std::string& line) = 0;              // lbDevice
    virtual bool AutomaticMode() = 0;                                       // CheckBox1
    virtual void ClickButton1() = 0;                                        // runs the recovery to its end
    virtual void ShowPrompt() = 0;                                          // Form2
    virtual std::string QueryVolumeLabel(const std::string& rootPath) = 0;  // "E:\" -> label
    virtual std::string TimeText() = 0;                                     // the user's long time format
    // What the arrived drive is: a network drive, a substituted folder, the Windows disk and the
    // like are logged and left alone.
    virtual drive::DriveKind KindOfDrive(char letter, bool networkFlag) = 0;
};

// One character: the letter of the mask's lowest set bit; "\" when none of bits 0..26 is set.
std::string DriveLetterFromUnitMask(uint32_t unitMask);

// The letters of the volumes a notice says were removed ("EF"); empty for any other notice.
std::string RemovedDriveLetters(uint32_t eventCode, const void* record);

// The main window's WM_DEVICECHANGE handler. An arrival of a stick makes it the current drive and
// restores it (Automatic mode) or asks about it; one of any other drive is logged, with the reason
// it is not checked, and changes nothing. `record` is the message's lParam: a
// DEV_BROADCAST_HDR (and, for a volume, DEV_BROADCAST_VOLUME) or null.
void WMDeviceChange(DriveWatchState& state, DeviceNoticeHost& host, uint32_t eventCode, const void* record);

}  // namespace zorvel::drivewatch
