#include "quarantine/VolumeId_win.h"

#include <windows.h>

#include "core/Utf16.h"
#include "drive/QuietDriveErrors_win.h"

namespace zorvel::quarantine {

std::optional<Volume> QueryVolume(char letter) {
    constexpr DWORD kBufferLength = MAX_PATH + 1;
    wchar_t label[kBufferLength] = {};
    DWORD serial = 0;
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    drive::QuietDriveErrors quiet;
    // A letter whose volume is gone may still be answered from what the system kept of it; its root
    // is not there.
    if (GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if (!GetVolumeInformationW(root.c_str(), label, kBufferLength, &serial, nullptr, nullptr, nullptr, 0))
        return std::nullopt;
    label[kBufferLength - 1] = L'\0';
    return Volume{serial, Narrow(label)};
}

}  // namespace zorvel::quarantine
