#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorvel::drive {

// GetDriveTypeW's answers.
inline constexpr uint32_t kDriveUnknown = 0;
inline constexpr uint32_t kDriveNoRootDir = 1;
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdRom = 5;
inline constexpr uint32_t kDriveRamDisk = 6;

// DEV_BROADCAST_VOLUME's dbcv_flags: the volume is a network one.
inline constexpr uint16_t kVolumeFlagNet = 0x0002;  // DBTF_NET

// STORAGE_BUS_TYPE, as IOCTL_STORAGE_QUERY_PROPERTY names the bus a disk sits on.
inline constexpr uint32_t kBusUsb = 7;
inline constexpr uint32_t kBusVirtual = 14;             // a VHD or VHDX the user mounted
inline constexpr uint32_t kBusFileBackedVirtual = 15;  // a disk kept in a file (a Dev Drive's)

// What a drive is, as far as the program's work on it goes: only a stick is ever checked.
// NoDrive: the letter stands for no drive at all (the stick was pulled out), or there is no letter.
enum class DriveKind { Stick, Network, Substituted, WindowsDisk, OpticalDisc, InternalDisk, VirtualDisk, NoDrive };

// The system's answers about one drive letter, asked one at a time and only as far as the
// decision needs them: a bus query opens the device, and a network drive is never asked it.
class DriveFacts {
public:
    virtual ~DriveFacts() = default;
    virtual uint32_t DriveType(char letter) = 0;  // GetDriveTypeW of "E:\"
    // Whether "E:\" is the root of a volume (GetVolumeNameForVolumeMountPointW succeeds).
    virtual bool IsVolumeRoot(char letter) = 0;
    virtual std::string DosDeviceTarget(char letter) = 0;  // QueryDosDeviceW of "E:"; empty when it fails
    // The bus of the drive's disk; nullopt when the system cannot say.
    virtual std::optional<uint32_t> BusType(char letter) = 0;
    virtual bool HoldsWindows(char letter) = 0;  // the volume of the Windows folder
    // Whether the drive has a readable volume in it (an empty card reader has not).
    virtual bool HasMedia(char letter) = 0;
};

// The kind of a drive whose arrival the system announced; `networkFlag` is DBTF_NET of the
// notice. Whatever the system cannot place counts as a stick, as a letter outside A..Z does.
DriveKind KindOfArrivedDrive(DriveFacts& facts, char letter, bool networkFlag);

// The kind of the drive that a recovery is about to restore (`currentDrive`: "E", or empty before
// any arrival), asked again at that moment: the letter may have come back as another drive since
// the stick arrived. The arrival's decision, except that a letter with no drive or no volume in it
// is NoDrive, not a stick.
DriveKind KindOfDriveToRestore(DriveFacts& facts, const std::string& currentDrive);

// Whether a drive found attached at start-up is a stick to handle as an arrival: only where the
// system itself says so (a removable drive, or a fixed disk on the USB bus) and a volume is in it.
bool IsAttachedStick(DriveFacts& facts, char letter);

// The Device log line that says why a drive that is not a stick is left alone; empty for a stick.
std::string NotCheckedLine(DriveKind kind);

}  // namespace zorvel::drive
