#include "drive/DriveKind.h"

#include "core/Texts.h"

namespace zorvel::drive {
namespace {

// Buses inside the computer's case (or behind its controllers): SCSI, ATAPI, ATA, SSA, Fibre
// Channel, RAID, iSCSI, SAS, SATA, Storage Spaces, NVMe, SCM, UFS. USB, FireWire, SD and MMC card
// slots are not among them: the system does not say such a disk is the PC's own. Virtual disks
// are told apart on their own.
bool IsInternalBus(uint32_t bus) {
    switch (bus) {
    case 1: case 2: case 3: case 5: case 6: case 8: case 9: case 10: case 11: case 16: case 17: case 18: case 19:
        return true;
    default:
        return false;
    }
}

// A substituted letter stands for a folder: it is no volume's root, and the system names its
// target as a path ("\??\C:\Users\me", "\??\UNC\server\share\folder").
bool IsSubstituted(DriveFacts& facts, char letter) {
    if (facts.IsVolumeRoot(letter)) return false;
    const std::string target = facts.DosDeviceTarget(letter);
    if (!target.starts_with("\\??\\")) return false;
    const std::string path = target.substr(4);
    const bool drivePath = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    return drivePath || path.starts_with("UNC\\");
}

struct Verdict {
    DriveKind kind = DriveKind::Stick;
    bool saidByTheSystem = false;  // removable, or fixed on the USB bus
};

Verdict Judge(DriveFacts& facts, char letter, bool networkFlag) {
    if (networkFlag) return {DriveKind::Network};
    if (letter < 'A' || letter > 'Z') return {};
    const uint32_t type = facts.DriveType(letter);
    if (type == kDriveRemote) return {DriveKind::Network};
    if (IsSubstituted(facts, letter)) return {DriveKind::Substituted};
    if (facts.HoldsWindows(letter)) return {DriveKind::WindowsDisk};
    if (type == kDriveCdRom) return {DriveKind::OpticalDisc};
    if (type == kDriveRemovable) return {DriveKind::Stick, true};
    if (type == kDriveFixed) {
        const std::optional<uint32_t> bus = facts.BusType(letter);
        if (bus && IsInternalBus(*bus)) return {DriveKind::InternalDisk};
        if (bus == kBusVirtual || bus == kBusFileBackedVirtual) return {DriveKind::VirtualDisk};
        return {DriveKind::Stick, bus == kBusUsb};
    }
    return {};
}

}  // namespace

DriveKind KindOfArrivedDrive(DriveFacts& facts, char letter, bool networkFlag) {
    return Judge(facts, letter, networkFlag).kind;
}

DriveKind KindOfDriveToRestore(DriveFacts& facts, const std::string& currentDrive) {
    if (currentDrive.size() != 1 || currentDrive[0] < 'A' || currentDrive[0] > 'Z') return DriveKind::NoDrive;
    const char letter = currentDrive[0];
    const DriveKind kind = Judge(facts, letter, false).kind;
    if (kind != DriveKind::Stick) return kind;
    if (facts.DriveType(letter) == kDriveNoRootDir || !facts.HasMedia(letter)) return DriveKind::NoDrive;
    return DriveKind::Stick;
}

bool IsAttachedStick(DriveFacts& facts, char letter) {
    const uint32_t type = facts.DriveType(letter);
    if (type != kDriveRemovable && type != kDriveFixed) return false;
    const Verdict verdict = Judge(facts, letter, false);
    return verdict.kind == DriveKind::Stick && verdict.saidByTheSystem && facts.HasMedia(letter);
}

std::string NotCheckedLine(DriveKind kind) {
    const std::string indent(16, ' ');
    switch (kind) {
    case DriveKind::Stick:
        return {};
    case DriveKind::Network:
        return indent + Text(TextId::NotCheckedNetwork);
    case DriveKind::Substituted:
        return indent + Text(TextId::NotCheckedSubstituted);
    case DriveKind::WindowsDisk:
        return indent + Text(TextId::NotCheckedWindowsDisk);
    case DriveKind::OpticalDisc:
        return indent + Text(TextId::NotCheckedOpticalDisc);
    case DriveKind::InternalDisk:
        return indent + Text(TextId::NotCheckedInternalDisk);
    case DriveKind::VirtualDisk:
        return indent + Text(TextId::NotCheckedVirtualDisk);
    case DriveKind::NoDrive:
        return indent + Text(TextId::NotCheckedNoDrive);
    }
    return {};
}

}  // namespace zorvel::drive
