#include "drive/VolumeLabel_win.h"

#include <windows.h>

#include "core/Utf16.h"
#include "drive/QuietDriveErrors_win.h"

namespace zorvel::drive {

std::string QueryVolumeLabel(const std::string& rootPath) {
    constexpr DWORD kBufferLength = MAX_PATH + 1;
    wchar_t label[kBufferLength] = {};
    wchar_t fileSystem[kBufferLength] = {};
    DWORD serialNumber = 0;
    DWORD maximumComponentLength = 0;
    DWORD fileSystemFlags = 0;
    QuietDriveErrors quiet;
    // A failed query may leave anything in the buffer; an unreadable volume shows no label.
    if (!GetVolumeInformationW(Widen(rootPath).c_str(), label, kBufferLength, &serialNumber,
                               &maximumComponentLength, &fileSystemFlags, fileSystem, kBufferLength)) {
        return {};
    }
    label[kBufferLength - 1] = L'\0';
    return Narrow(label);
}

}  // namespace zorvel::drive
