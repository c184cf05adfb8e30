#pragma once

#include <windows.h>

namespace zorvel::drive {

// A drive letter without media (an empty card reader) makes the system ask the user with its own
// "no disk" box; an absent or not-ready drive must instead just fail the call.
class QuietDriveErrors {
public:
    QuietDriveErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_); }
    ~QuietDriveErrors() { SetThreadErrorMode(previous_, nullptr); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    DWORD previous_ = 0;
};

}  // namespace zorvel::drive
