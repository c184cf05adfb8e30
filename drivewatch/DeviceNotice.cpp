#include "drivewatch/DeviceNotice.h"

#include <cstring>

#include "core/Texts.h"

namespace zorvel::drivewatch {
namespace {

// Offsets in the broadcast records: DEV_BROADCAST_HDR is three 32-bit fields (size, device type,
// reserved); DEV_BROADCAST_VOLUME continues with the 32-bit unit mask.
constexpr size_t kSizeOffset = 0;
constexpr size_t kDeviceTypeOffset = 4;
constexpr size_t kUnitMaskOffset = 12;
constexpr size_t kFlagsOffset = 16;  // a 16-bit field

uint32_t ReadField(const void* record, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// The record comes from whoever sent the message; its own size field says how much of it
// may be read, so a null or truncated record is taken as some other device type.
bool IsVolumeRecord(const void* record, size_t bytesNeeded) {
    if (record == nullptr) {
        return false;
    }
    const uint32_t size = ReadField(record, kSizeOffset);
    return size >= bytesNeeded && ReadField(record, kDeviceTypeOffset) == kDeviceTypeVolume;
}

// The record's flags, where its size says it has them.
uint16_t VolumeFlags(const void* record) {
    if (ReadField(record, kSizeOffset) < kFlagsOffset + sizeof(uint16_t)) return 0;
    uint16_t flags = 0;
    std::memcpy(&flags, static_cast<const unsigned char*>(record) + kFlagsOffset, sizeof flags);
    return flags;
}

}  // namespace

std::string DriveLetterFromUnitMask(uint32_t unitMask) {
    int i = 0;
    while ((unitMask & 1u) == 0) {
        unitMask >>= 1;
        ++i;
        if (i == 27) {
            break;
        }
    }
    return std::string(1, static_cast<char>('A' + i));
}

std::string RemovedDriveLetters(uint32_t eventCode, const void* record) {
    std::string letters;
    if (eventCode != kDeviceRemoveComplete || !IsVolumeRecord(record, kUnitMaskOffset + 4)) return letters;
    const uint32_t unitMask = ReadField(record, kUnitMaskOffset);
    for (int bit = 0; bit < 26; ++bit) {
        if (unitMask & (1u << bit)) letters += static_cast<char>('A' + bit);
    }
    return letters;
}

void WMDeviceChange(DriveWatchState& state, DeviceNoticeHost& host, uint32_t eventCode, const void* record) {
    if (eventCode == kDeviceArrival) {
        if (!IsVolumeRecord(record, kUnitMaskOffset + sizeof(uint32_t))) {
            return;
        }
        const std::string letter = DriveLetterFromUnitMask(ReadField(record, kUnitMaskOffset));
        const drive::DriveKind kind = host.KindOfDrive(letter[0], (VolumeFlags(record) & drive::kVolumeFlagNet) != 0);
        // Only a stick becomes the drive that the buttons restore.
        if (kind == drive::DriveKind::Stick) state.currentDrive = letter;
        const std::string label = host.QueryVolumeLabel(letter + ":\\");
        host.AppendDeviceLog(host.TimeText() + Text(TextId::DriveAdded));
        host.AppendDeviceLog(std::string(16, ' ') + letter + ":\\" + label);
        if (kind != drive::DriveKind::Stick) {
            host.AppendDeviceLog(drive::NotCheckedLine(kind));
        } else if (host.AutomaticMode()) {
            host.ClickButton1();
        } else {
            host.ShowPrompt();
        }
    } else if (eventCode == kDeviceRemoveComplete) {
        if (!IsVolumeRecord(record, kDeviceTypeOffset + sizeof(uint32_t))) {
            return;
        }
        host.AppendDeviceLog(host.TimeText() + Text(TextId::DriveRemoved));
        host.AppendDeviceLog(std::string(17, ' ') + Text(TextId::RemovedDriveLetter, {state.currentDrive}));
    }
}

}  // namespace zorvel::drivewatch
