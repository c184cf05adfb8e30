#include "tray/TrayPlatform_win.h"

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstring>

#include "core/Utf16.h"
#include "tray/FormParts_win.h"

namespace zorvel::tray {
namespace {

// The record is passed byte for byte: its layout must be the system's, up to guidItem.
static_assert(sizeof(NotifyIconRecord) == offsetof(NOTIFYICONDATAW, hBalloonIcon));
static_assert(offsetof(NotifyIconRecord, hWnd) == offsetof(NOTIFYICONDATAW, hWnd));
static_assert(offsetof(NotifyIconRecord, uID) == offsetof(NOTIFYICONDATAW, uID));
static_assert(offsetof(NotifyIconRecord, uFlags) == offsetof(NOTIFYICONDATAW, uFlags));
static_assert(offsetof(NotifyIconRecord, uCallbackMessage) == offsetof(NOTIFYICONDATAW, uCallbackMessage));
static_assert(offsetof(NotifyIconRecord, hIcon) == offsetof(NOTIFYICONDATAW, hIcon));
static_assert(offsetof(NotifyIconRecord, szTip) == offsetof(NOTIFYICONDATAW, szTip));
static_assert(offsetof(NotifyIconRecord, dwState) == offsetof(NOTIFYICONDATAW, dwState));
static_assert(offsetof(NotifyIconRecord, szInfo) == offsetof(NOTIFYICONDATAW, szInfo));
static_assert(offsetof(NotifyIconRecord, uTimeout) == offsetof(NOTIFYICONDATAW, uTimeout));
static_assert(offsetof(NotifyIconRecord, szInfoTitle) == offsetof(NOTIFYICONDATAW, szInfoTitle));
static_assert(offsetof(NotifyIconRecord, dwInfoFlags) == offsetof(NOTIFYICONDATAW, dwInfoFlags));
static_assert(offsetof(NotifyIconRecord, guidItem) == offsetof(NOTIFYICONDATAW, guidItem));

constexpr wchar_t kWindowClass[] = L"ZorvelTrayWindow";

void ShowPlainErrorBox(const std::exception& error) {
    MessageBoxW(nullptr, Widen(error.what()).c_str(), L"", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

// What a hidden window carries: the component's procedure and where its errors go.
struct WindowBinding {
    std::function<void(TMessage&)> windowProc;
    std::shared_ptr<const TrayErrorSink> onError;
};

// noexcept: an exception of no std::exception kind ends the program here rather than unwinding
// through the system's frames.
LRESULT CALLBACK HiddenWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    auto* binding = reinterpret_cast<WindowBinding*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The creation messages come before the procedure is bound.
    if (!binding) return DefWindowProcW(window, msg, wParam, lParam);
    TMessage message;
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    // A handler may destroy the component, and this binding with it, before it returns.
    const std::shared_ptr<const TrayErrorSink> onError = binding->onError;
    try {
        binding->windowProc(message);
    } catch (const std::exception& error) {
        (*onError)(error);
    }
    return static_cast<LRESULT>(message.Result);
}

ATOM RegisterHiddenWindowClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HiddenWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass);
}

HWND ToWindow(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

class TrayPlatformWin final : public TrayPlatform {
public:
    explicit TrayPlatformWin(TrayErrorSink sink)
        : onError(std::make_shared<const TrayErrorSink>(sink ? std::move(sink) : TrayErrorSink(ShowPlainErrorBox))) {}

    uint64_t AllocateHWnd(std::function<void(TMessage&)> windowProc) override {
        static const ATOM registered = RegisterHiddenWindowClass();
        (void)registered;
        // A top-level window, not a message-only one: the shell's "TaskbarCreated" is broadcast
        // to top-level windows only.
        HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        if (window) {
            auto* binding = new WindowBinding{std::move(windowProc), onError};
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(binding));
        }
        return reinterpret_cast<uintptr_t>(window);
    }

    void DeallocateHWnd(uint64_t value) override {
        HWND window = ToWindow(value);
        if (!window) return;
        auto* binding = reinterpret_cast<WindowBinding*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        DestroyWindow(window);
        delete binding;
    }

    uint32_t TaskbarCreatedMessage() override { return RegisterWindowMessageW(L"TaskbarCreated"); }

    bool ShellNotifyIcon(uint32_t command, const NotifyIconRecord& record) override {
        NOTIFYICONDATAW data{};
        std::memcpy(&data, &record, sizeof record);
        return Shell_NotifyIconW(command, &data) != FALSE;
    }

    TPoint GetCursorPos() override {
        POINT point{};
        ::GetCursorPos(&point);
        return TPoint{point.x, point.y};
    }

    uint64_t ExtractIconFromFile(const std::string& fileName, int index) override {
        HICON icon = ExtractIconW(GetModuleHandleW(nullptr), Widen(fileName).c_str(), static_cast<UINT>(index));
        // 1 is ExtractIcon's answer for a file that holds no icons at all, not a handle.
        if (reinterpret_cast<uintptr_t>(icon) == 1) return 0;
        return reinterpret_cast<uintptr_t>(icon);
    }

    std::unique_ptr<TrayIconImage> NewIcon() override { return std::make_unique<TrayFormIcon>(); }

    void DestroyIcon(uint64_t handle) override {
        if (handle) ::DestroyIcon(reinterpret_cast<HICON>(static_cast<uintptr_t>(handle)));
    }

private:
    std::shared_ptr<const TrayErrorSink> onError;
};

}  // namespace

std::unique_ptr<TTrayIcon> MakeTrayIcon(TrayErrorSink onError) {
    return std::make_unique<TTrayIcon>(std::make_unique<TrayPlatformWin>(std::move(onError)));
}

}  // namespace zorvel::tray
