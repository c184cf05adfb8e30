#include "drive/DriveFacts_win.h"

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <vector>

#include "core/Utf16.h"
#include "drive/QuietDriveErrors_win.h"

namespace zorvel::drive {
namespace {

std::wstring Root(char letter) { return {static_cast<wchar_t>(letter), L':', L'\\'}; }

// "\\?\Volume{…}\" of a mount point, or empty.
std::wstring VolumeName(const std::wstring& mountPoint) {
    wchar_t name[MAX_PATH] = {};
    QuietDriveErrors quiet;
    if (!GetVolumeNameForVolumeMountPointW(mountPoint.c_str(), name, MAX_PATH)) return {};
    return name;
}

}  // namespace

uint32_t Win32DriveFacts::DriveType(char letter) { return GetDriveTypeW(Root(letter).c_str()); }

bool Win32DriveFacts::IsVolumeRoot(char letter) { return !VolumeName(Root(letter)).empty(); }

std::string Win32DriveFacts::DosDeviceTarget(char letter) {
    const wchar_t device[] = {static_cast<wchar_t>(letter), L':', L'\0'};
    // The first of the names the system gives is the one in force. The system counts the buffer
    // in a 16-bit byte count, so it grows from a path's usual length to just below that limit.
    for (const DWORD length : {DWORD{1024}, DWORD{32000}}) {
        std::vector<wchar_t> targets(length);
        if (QueryDosDeviceW(device, targets.data(), length) != 0) {
            targets.back() = L'\0';
            return Narrow(targets.data());
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return {};
}

std::optional<uint32_t> Win32DriveFacts::BusType(char letter) {
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', static_cast<wchar_t>(letter), L':', L'\0'};
    QuietDriveErrors quiet;
    // No access asked: the query needs none, and the volume is not touched.
    const HANDLE volume = CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE) return std::nullopt;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    // The descriptor's maker and model strings follow it; room for them keeps the answer whole.
    union {
        STORAGE_DEVICE_DESCRIPTOR descriptor;
        unsigned char bytes[1024];
    } answer{};
    DWORD returned = 0;
    const BOOL answered = DeviceIoControl(volume, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &answer,
                                          sizeof answer, &returned, nullptr);
    CloseHandle(volume);
    if (!answered || returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof answer.descriptor.BusType) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(answer.descriptor.BusType);
}

bool Win32DriveFacts::HoldsWindows(char letter) {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const wchar_t drive = windows[0] >= L'a' && windows[0] <= L'z' ? windows[0] - (L'a' - L'A') : windows[0];
    if (windows[1] == L':' && drive == static_cast<wchar_t>(letter)) return true;
    // The same volume may have a second letter too.
    wchar_t mountPoint[MAX_PATH] = {};
    if (!GetVolumePathNameW(windows, mountPoint, MAX_PATH)) return false;
    const std::wstring windowsVolume = VolumeName(mountPoint);
    return !windowsVolume.empty() && VolumeName(Root(letter)) == windowsVolume;
}

// The volume answers, and its root folder is there to be read: a drive's letter may outlive its
// media (Wine keeps a removable drive's volume when its folder goes).
bool Win32DriveFacts::HasMedia(char letter) {
    QuietDriveErrors quiet;
    const std::wstring root = Root(letter);
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) return false;
    const DWORD attributes = GetFileAttributesW(root.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string AttachedSticks(DriveFacts& facts) {
    std::string sticks;
    const DWORD drives = GetLogicalDrives();
    for (int bit = 0; bit < 26; ++bit) {
        const char letter = static_cast<char>('A' + bit);
        if ((drives & (1u << bit)) && IsAttachedStick(facts, letter)) sticks += letter;
    }
    return sticks;
}

}  // namespace zorvel::drive
