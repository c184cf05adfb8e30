#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zorvel::tray {

inline constexpr uint32_t kNimAdd = 0;  // NIM_ADD
inline constexpr uint32_t kNimModify = 1;  // NIM_MODIFY
inline constexpr uint32_t kNimDelete = 2;  // NIM_DELETE
inline constexpr uint32_t kNifMessage = 1;  // NIF_MESSAGE
inline constexpr uint32_t kNifIcon = 2;  // NIF_ICON
inline constexpr uint32_t kNifTip = 4;  // NIF_TIP

// A message as the hidden window receives it. Result is 0 beforehand and is the window's answer.
struct TMessage {
    uint32_t Msg = 0;
    uint64_t WParam = 0;
    int64_t LParam = 0;
    int64_t Result = 0;
};

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

struct Guid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// NOTIFYICONDATAW of 64-bit Windows up to and including guidItem (the shell's "version 3"
// size); the Windows half copies it byte for byte into the real record.
struct NotifyIconRecord {
    uint32_t cbSize;
    uint64_t hWnd;
    uint32_t uID;
    uint32_t uFlags;
    uint32_t uCallbackMessage;
    uint64_t hIcon;
    char16_t szTip[128];
    uint32_t dwState;
    uint32_t dwStateMask;
    char16_t szInfo[256];
    uint32_t uTimeout;
    char16_t szInfoTitle[64];
    uint32_t dwInfoFlags;
    Guid guidItem;
};
static_assert(offsetof(NotifyIconRecord, hWnd) == 8);
static_assert(offsetof(NotifyIconRecord, hIcon) == 32);
static_assert(offsetof(NotifyIconRecord, szTip) == 40);
static_assert(offsetof(NotifyIconRecord, guidItem) == 952);
static_assert(sizeof(NotifyIconRecord) == 968);

// An icon picture: TIcon on Windows. Handles travel as numbers so that no Win32 type crosses.
class TrayIconImage {
public:
    virtual ~TrayIconImage();
    // The picture's handle, made from the picture data when there is none yet; 0 when empty.
    virtual uint64_t Handle() = 0;
    // Takes the handle as the new picture in place of the old one.
    virtual void SetHandle(uint64_t handle) = 0;
    // Gives the handle up to the caller; the picture data, if any, stays.
    virtual uint64_t ReleaseHandle() = 0;
    // Copies the picture of `source`; none empties the icon.
    virtual void Assign(const TrayIconImage* source) = 0;
};

// Everything the tray icon component asks of the system.
class TrayPlatform {
public:
    virtual ~TrayPlatform();
    // A hidden window whose every message, from the moment this returns, reaches `windowProc`.
    virtual uint64_t AllocateHWnd(std::function<void(TMessage&)> windowProc) = 0;
    // Destroys it; the messages of its destruction still reach the procedure, none afterwards.
    virtual void DeallocateHWnd(uint64_t window) = 0;
    // The number of the shell's "TaskbarCreated" message; 0 when there is none.
    virtual uint32_t TaskbarCreatedMessage() = 0;
    // Shell_NotifyIcon; true on success.
    virtual bool ShellNotifyIcon(uint32_t command, const NotifyIconRecord& record) = 0;
    virtual TPoint GetCursorPos() = 0;
    // ExtractIcon for this program's module (the name is a macro of <shellapi.h>): a new icon
    // handle, or 0 when there is none.
    virtual uint64_t ExtractIconFromFile(const std::string& fileName, int index) = 0;
    virtual std::unique_ptr<TrayIconImage> NewIcon() = 0;
    virtual void DestroyIcon(uint64_t handle) = 0;
};

}  // namespace zorvel::tray
