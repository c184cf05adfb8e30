#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tray/TrayPlatform.h"
#include "tray/TrayPopupMenu.h"

namespace zorvel::tray {

enum TIconType : uint8_t { itDefault, itWarning, itConfirmation, itError, itInformation, itCustom };
enum THideType { htClosed, htTimeout };
enum TMouseButton { mbLeft, mbRight };
static_assert(sizeof(TIconType) == 1);

class TTrayIcon;
using TNotifyEvent = std::function<void(TTrayIcon& sender)>;
using TIconClickEvent = std::function<void(TTrayIcon& sender, TMouseButton button, int32_t x, int32_t y)>;
using TIconMoveEvent = std::function<void(TTrayIcon& sender, int32_t x, int32_t y)>;
using TBalloonHideEvent = std::function<void(TTrayIcon& sender, THideType hideType)>;

inline constexpr uint32_t TrayCallbackMessage = 1101;  // WM_USER + 77
inline constexpr char SystemIconFile[] = "%SystemRoot%\\system32\\User32.dll";
inline constexpr int16_t SystemIconIndex[] = {0, 1, 2, 3, 4, -1};  // by TIconType; itCustom is never looked up

// Keeps one icon in the notification area and turns the shell's notifications for it into events.
class TTrayIcon {
public:
    explicit TTrayIcon(std::unique_ptr<TrayPlatform> platform);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    bool Active() const { return active; }
    // Adds or removes the icon; throws zorvel::Exception with the icon error's text when the shell refuses.
    void SetActive(bool value);
    TrayIconImage& Icon() { return *icon; }
    // Copies the picture (none empties it); the component's own Icon object is ignored.
    void SetIcon(const TrayIconImage* value);
    TIconType IconType() const { return iconType; }
    void SetIconType(TIconType value);
    const std::string& Hint() const { return hint; }
    // UTF-8; an empty text is ignored.
    void SetHint(const std::string& value);
    uint64_t TrayWindow() const { return trayWindow; }
    // The design state: the flag changes, the shell is never asked.
    void SetDesigning(bool value) { designing = value; }

private:
    bool IsRuntime() const { return !designing; }
    bool AddIcon();
    bool RemoveIcon();
    bool UpdateIcon();
    uint64_t SystemIconFor(TIconType type);
    void TrayWindowProc(TMessage& message);

    std::unique_ptr<TrayPlatform> platform;
    uint32_t taskbarCreated = 0;
    bool designing = false;

    bool beingDestroyed = false;
    bool active = false;
    NotifyIconRecord iconRecord{};
    std::unique_ptr<TrayIconImage> icon;
    TIconType iconType = itCustom;

public:
    TrayPopupMenu* PopupMenu = nullptr;  // not owned

private:
    uint64_t trayWindow = 0;
    std::string hint;

public:
    TIconClickEvent OnClick;
    TIconMoveEvent OnMove;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnBalloonShow;
    TNotifyEvent OnBalloonClick;
    TBalloonHideEvent OnBalloonHide;
};

}  // namespace zorvel::tray
