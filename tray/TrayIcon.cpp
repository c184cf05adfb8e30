#include "tray/TrayIcon.h"

#include <algorithm>
#include <cstring>

#include "core/Exception.h"
#include "core/Texts.h"
#include "core/Utf16.h"

namespace zorvel::tray {
namespace {

// The tip holds 127 UTF-16 units and a zero. A pair cut in half would show as a broken character.
void FillTip(char16_t (&tip)[128], const std::string& hint) {
    const std::u16string wide = ToUtf16(hint);
    size_t length = std::min<size_t>(wide.size(), 127);
    if (length < wide.size() && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF) --length;
    std::fill(std::begin(tip), std::end(tip), u'\0');
    std::copy_n(wide.begin(), length, tip);
}

}  // namespace

TTrayIcon::TTrayIcon(std::unique_ptr<TrayPlatform> platformToUse) : platform(std::move(platformToUse)) {
    taskbarCreated = platform->TaskbarCreatedMessage();
    trayWindow = platform->AllocateHWnd([this](TMessage& message) { TrayWindowProc(message); });
    // Written into the field: the tip stays empty until a setter runs.
    hint = "My Tray Icon";
    std::memset(&iconRecord, 0, sizeof iconRecord);
    iconRecord.cbSize = sizeof iconRecord;
    iconRecord.uCallbackMessage = TrayCallbackMessage;
    iconRecord.hWnd = trayWindow;
    iconRecord.uID = 1;
    iconType = itCustom;
    try {
        icon = platform->NewIcon();
    } catch (...) {
        platform->DeallocateHWnd(trayWindow);
        throw;
    }
}

TTrayIcon::~TTrayIcon() {
    beingDestroyed = true;
    RemoveIcon();
    icon.reset();
    platform->DeallocateHWnd(trayWindow);
}

bool TTrayIcon::AddIcon() {
    if (active || !IsRuntime()) return false;
    // The record goes as the last UpdateIcon left it.
    const bool success = platform->ShellNotifyIcon(kNimAdd, iconRecord);
    if (success && !beingDestroyed && OnShow) OnShow(*this);
    return success;
}

bool TTrayIcon::RemoveIcon() {
    if (!active || !IsRuntime()) return false;
    const bool success = platform->ShellNotifyIcon(kNimDelete, iconRecord);
    if (success && !beingDestroyed && OnHide) OnHide(*this);
    return success;
}

bool TTrayIcon::UpdateIcon() {
    iconRecord.hIcon = icon->Handle();
    FillTip(iconRecord.szTip, hint);
    iconRecord.uFlags = kNifMessage | kNifIcon | kNifTip;
    if (active && IsRuntime()) return platform->ShellNotifyIcon(kNimModify, iconRecord);
    return false;
}

uint64_t TTrayIcon::SystemIconFor(TIconType type) {
    return platform->ExtractIconFromFile(SystemIconFile, SystemIconIndex[type]);
}

void TTrayIcon::SetIcon(const TrayIconImage* value) {
    if (value == icon.get()) return;
    icon->Assign(value);
    UpdateIcon();
}

void TTrayIcon::SetIconType(TIconType value) {
    if (value == iconType) return;
    if (icon->Handle() != 0) platform->DestroyIcon(icon->ReleaseHandle());
    if (value != itCustom) icon->SetHandle(SystemIconFor(value));
    iconType = value;
    UpdateIcon();
}

void TTrayIcon::SetHint(const std::string& value) {
    if (value.empty()) return;
    hint = value;
    UpdateIcon();
}

void TTrayIcon::SetActive(bool value) {
    if (value == active) return;
    bool success = value ? AddIcon() : RemoveIcon();
    if (!IsRuntime()) success = true;
    if (!success) throw Exception(Text(TextId::IconOperationError));
    active = value;
}

void TTrayIcon::TrayWindowProc(TMessage& message) {
    // The hidden window is a top-level window and is asked too whether the session may end; an
    // answer of 0 would cancel the user's log-off or shutdown on the program's behalf.
    constexpr uint32_t kQueryEndSession = 0x0011;  // WM_QUERYENDSESSION
    if (message.Msg == kQueryEndSession) {
        message.Result = 1;
        return;
    }
    if (beingDestroyed) return;
    // The shell was restarted and every icon is gone; without ours the hidden program can neither
    // be brought back nor ended in the way that saves its settings.
    if (taskbarCreated != 0 && message.Msg == taskbarCreated) {
        if (active && IsRuntime()) platform->ShellNotifyIcon(kNimAdd, iconRecord);
        return;
    }
    if (message.Msg != TrayCallbackMessage) return;
    // The notification carries no position.
    const TPoint cursor = platform->GetCursorPos();
    switch (message.LParam) {
    case 512:  // WM_MOUSEMOVE
        if (OnMove) OnMove(*this, cursor.X, cursor.Y);
        break;
    case 514:  // WM_LBUTTONUP
        if (OnClick) OnClick(*this, mbLeft, cursor.X, cursor.Y);
        break;
    case 517:  // WM_RBUTTONUP
        if (OnClick) OnClick(*this, mbRight, cursor.X, cursor.Y);
        if (PopupMenu) PopupMenu->Popup(cursor.X, cursor.Y);
        break;
    case 1026:  // NIN_BALLOONSHOW
        if (OnBalloonShow) OnBalloonShow(*this);
        break;
    case 1027:  // NIN_BALLOONHIDE
        if (OnBalloonHide) OnBalloonHide(*this, htClosed);
        break;
    case 1028:  // NIN_BALLOONTIMEOUT
        if (OnBalloonHide) OnBalloonHide(*this, htTimeout);
        break;
    case 1029:  // NIN_BALLOONUSERCLICK
        if (OnBalloonClick) OnBalloonClick(*this);
        if (OnBalloonHide) OnBalloonHide(*this, htClosed);
        break;
    default:
        break;
    }
}

}  // namespace zorvel::tray
