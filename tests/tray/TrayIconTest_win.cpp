// The tray icon against Wine's real notification area: the shell's own window, its tooltips,
// its callbacks, and real mouse input.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "forms/Icon.h"
#include "forms/PopupMenu.h"
#include "tray/FormParts_win.h"
#include "tray/TrayPlatform_win.h"

namespace zorvel::tray {
namespace {

using Log = std::vector<std::string>;

HWND ToWindow(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

// Runs this thread's messages until `done` or the time is up; gives `done`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

void Pump(DWORD ms) { PumpUntil([] { return false; }, ms); }

// Real mouse input, as a user's hand gives it.
void Mouse(DWORD flags, POINT at) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

void Click(POINT at, DWORD down, DWORD up) {
    Mouse(0, at);
    Mouse(down, at);
    Mouse(up, at);
}

// Wine shows the icons of a session without a desktop in a window of its own.
HWND NotificationArea() { return FindWindowW(L"__winex11_standalone_tray", nullptr); }

// Whether the shell holds an icon for (window, 1): a modify with no flags changes nothing and
// succeeds only for an icon it knows.
bool ShellHasIcon(uint64_t window) {
    NOTIFYICONDATAW data{};
    data.cbSize = offsetof(NOTIFYICONDATAW, hBalloonIcon);
    data.hWnd = ToWindow(window);
    data.uID = 1;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

std::string VisibleTooltipText() {
    for (HWND tip = nullptr; (tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr));) {
        if (!IsWindowVisible(tip)) continue;
        wchar_t text[256] = {};
        SendMessageW(tip, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
        return Narrow(text);
    }
    return "";
}

HWND VisibleMenuWindow() {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// Waits on its own thread for the popup menu, then does what the test asks of a user.
class MenuUser {
public:
    explicit MenuUser(std::function<void(HWND menuWindow)> act)
        : thread([this, act = std::move(act)] {
              const DWORD start = GetTickCount();
              HWND menu = nullptr;
              while (!(menu = VisibleMenuWindow()) && GetTickCount() - start < 10000) Sleep(20);
              if (!menu) return;
              GetWindowRect(menu, &rect);
              Sleep(200);
              act(menu);
              seen = true;
          }) {}
    ~MenuUser() { thread.join(); }

    std::atomic<bool> seen{false};
    RECT rect{};

private:
    std::thread thread;
};

class TrayIconWin : public ::testing::Test {
protected:
    void SetUp() override {
        owner = CreateWindowExW(0, L"STATIC", L"main window", WS_POPUP, 400, 300, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        menu = std::make_unique<TrayFormMenu>(owner);
        N2 = menu->Add("инрформация", [this](forms::TMenuItem& sender) { Item(sender, "N2"); });
        N1 = menu->Add("выход", [this](forms::TMenuItem& sender) { Item(sender, "N1"); });
        // As the main window sets up its TrayIcon1.
        TrayFormIcon mainIcon;
        mainIcon.LoadFromResourceName(L"MAINICON");
        tray->Icon().Assign(&mainIcon);
        tray->SetHint("Kalmet");
        tray->PopupMenu = menu.get();
        tray->OnClick = [this](TTrayIcon& sender, TMouseButton button, int32_t x, int32_t y) {
            EXPECT_EQ(&sender, tray.get());
            log.push_back(std::string(button == mbRight ? "OnClick mbRight" : "OnClick mbLeft") +
                          (VisibleMenuWindow() ? " with the menu open" : ""));
            clickedAt = POINT{x, y};
            // What the main window's click handler does.
            ShowWindow(owner, SW_SHOW);
            SetForegroundWindow(owner);
        };
        tray->OnMove = [this](TTrayIcon&, int32_t, int32_t) { ++moves; };
    }

    void TearDown() override {
        tray.reset();
        menu.reset();
        DestroyWindow(owner);
        Pump(300);  // let the shell take the icon away before the next test
    }

    void Item(forms::TMenuItem& sender, const std::string& name) {
        EXPECT_EQ(&sender, name == "N1" ? N1 : N2);
        log.push_back(name);
    }

    // Finds the cell of our icon by hovering: the shell reports a move only to the icon's owner.
    bool FindOurIcon(POINT& at) {
        HWND area = NotificationArea();
        if (!area) return false;
        RECT client;
        GetClientRect(area, &client);
        POINT origin{0, 0};
        ClientToScreen(area, &origin);
        const int cell = GetSystemMetrics(SM_CYSMICON) + 4;
        for (int top = 0; top + cell <= client.bottom; top += cell) {
            for (int left = 0; left + cell <= client.right; left += cell) {
                const POINT probe{origin.x + left + cell / 2, origin.y + top + cell / 2};
                const int before = moves;
                Mouse(0, probe);
                Mouse(0, POINT{probe.x + 1, probe.y});
                if (PumpUntil([&] { return moves > before; }, 500)) {
                    at = POINT{probe.x + 1, probe.y};
                    return true;
                }
            }
        }
        return false;
    }

    std::vector<std::string> errors;
    std::unique_ptr<TTrayIcon> tray = MakeTrayIcon([this](const std::exception& e) { errors.push_back(e.what()); });
    HWND owner = nullptr;
    std::unique_ptr<TrayFormMenu> menu;
    forms::TMenuItem* N1 = nullptr;
    forms::TMenuItem* N2 = nullptr;
    Log log;
    POINT clickedAt{};
    int moves = 0;
};

TEST_F(TrayIconWin, IconAppearsInTheNotificationAreaWithItsTip) {
    ASSERT_NO_THROW(tray->SetActive(true));
    EXPECT_TRUE(ShellHasIcon(tray->TrayWindow()));
    ASSERT_TRUE(PumpUntil([] { return NotificationArea() && IsWindowVisible(NotificationArea()); }));

    tray->SetHint("Зорвель: Kalmet");  // sent at once as a modify

    POINT at;
    ASSERT_TRUE(FindOurIcon(at)) << "no icon in the notification area answers to the mouse";
    EXPECT_TRUE(PumpUntil([] { return VisibleTooltipText() == "Зорвель: Kalmet"; }, 5000))
        << "tooltip: " << VisibleTooltipText();
    EXPECT_EQ(errors, Log{});
}

TEST_F(TrayIconWin, RightClickOnTheIconCallsOnClickThenOpensTheMenuWhichClosesOnAClickAway) {
    tray->SetActive(true);
    POINT at;
    ASSERT_TRUE(FindOurIcon(at));

    {
        MenuUser user([](HWND) { Click(POINT{900, 700}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); });
        Click(at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        ASSERT_TRUE(PumpUntil([&] { return user.seen.load(); })) << "no menu";
        EXPECT_TRUE(PumpUntil([] { return VisibleMenuWindow() == nullptr; }, 5000)) << "the menu stayed open";
        // The menu opens at the cursor as it was when the release was handled.
        EXPECT_EQ(user.rect.left, clickedAt.x);
        EXPECT_EQ(user.rect.top, clickedAt.y);
    }
    EXPECT_EQ(log, Log{"OnClick mbRight"});  // before the menu, and no command chosen
    EXPECT_EQ(clickedAt.x, at.x);
    EXPECT_EQ(clickedAt.y, at.y);
    EXPECT_EQ(errors, Log{});
}

TEST_F(TrayIconWin, RightReleaseSentToTheHiddenWindowRunsTheChosenItem) {
    tray->SetActive(true);
    std::vector<std::string> captions;

    {
        MenuUser user([&](HWND menuWindow) {
            HMENU menuHandle = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
            for (int i = 0; i < GetMenuItemCount(menuHandle); ++i) {
                wchar_t text[64] = {};
                GetMenuStringW(menuHandle, i, text, 64, MF_BYPOSITION);
                captions.push_back(Narrow(text));
            }
            RECT item{};
            GetMenuItemRect(nullptr, menuHandle, 1, &item);
            Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}, MOUSEEVENTF_LEFTDOWN,
                  MOUSEEVENTF_LEFTUP);
        });
        PostMessageW(ToWindow(tray->TrayWindow()), 1101, 1, WM_RBUTTONUP);
        ASSERT_TRUE(PumpUntil([&] { return log.size() == 2; })) << "log size " << log.size();
    }
    EXPECT_EQ(captions, (Log{"инрформация", "выход"}));
    EXPECT_EQ(log, (Log{"OnClick mbRight", "N1"}));
    EXPECT_EQ(VisibleMenuWindow(), nullptr);
    EXPECT_EQ(errors, Log{});
}

TEST_F(TrayIconWin, ErrorsOfHandlersGoToTheSinkAndTheWindowGoesOn) {
    tray->SetActive(true);
    tray->OnClick = [](TTrayIcon&, TMouseButton button, int32_t, int32_t) {
        if (button == mbLeft) throw Exception("left failed");
    };
    N2->OnClick = [](forms::TMenuItem&) { throw Exception("Unable to write to E:\\window.ini"); };

    PostMessageW(ToWindow(tray->TrayWindow()), 1101, 1, WM_LBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 1; }));
    {
        MenuUser user([](HWND menuWindow) {
            PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
        });
        PostMessageW(ToWindow(tray->TrayWindow()), 1101, 1, WM_RBUTTONUP);
        ASSERT_TRUE(PumpUntil([&] { return errors.size() == 2; }));
    }
    EXPECT_EQ(errors, (Log{"left failed", "Unable to write to E:\\window.ini"}));
    EXPECT_TRUE(ShellHasIcon(tray->TrayWindow()));
}

TEST_F(TrayIconWin, DestroyingTheComponentRemovesTheIconAndItsWindow) {
    tray->SetActive(true);
    const uint64_t window = tray->TrayWindow();
    ASSERT_TRUE(ShellHasIcon(window));
    ASSERT_TRUE(IsWindow(ToWindow(window)));

    tray.reset();

    EXPECT_FALSE(ShellHasIcon(window));
    EXPECT_FALSE(IsWindow(ToWindow(window)));
}

TEST_F(TrayIconWin, TaskbarCreatedBroadcastAddsTheIconAgainWhileActive) {
    tray->SetActive(true);
    const uint64_t window = tray->TrayWindow();
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    const auto broadcast = [&] {
        SendMessageTimeoutW(HWND_BROADCAST, taskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
        Pump(200);
    };
    // What a restarted shell has: no icon of ours.
    NOTIFYICONDATAW lost{};
    lost.cbSize = offsetof(NOTIFYICONDATAW, hBalloonIcon);
    lost.hWnd = ToWindow(window);
    lost.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
    ASSERT_FALSE(ShellHasIcon(window));

    broadcast();

    EXPECT_TRUE(ShellHasIcon(window));
    EXPECT_TRUE(tray->Active());
    POINT at;
    ASSERT_TRUE(FindOurIcon(at)) << "the icon came back without its callback";
    EXPECT_TRUE(PumpUntil([] { return VisibleTooltipText() == "Kalmet"; }, 5000));

    tray->SetActive(false);
    broadcast();
    EXPECT_FALSE(ShellHasIcon(window));
    EXPECT_EQ(errors, Log{});
}

TEST(TIcon, LoadsTheModuleIconAtTheTraySizeAndMakesHandlesOnDemand) {
    forms::TIcon icon;
    EXPECT_EQ(icon.Handle(), 0u);
    icon.LoadFromResourceName(L"MAINICON");

    const uint64_t first = icon.Handle();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(icon.Handle(), first);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(first), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // Given up, the handle is the caller's; the picture data stays and makes another.
    EXPECT_EQ(icon.ReleaseHandle(), first);
    const uint64_t second = icon.Handle();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(DestroyIcon(reinterpret_cast<HICON>(first)));

    forms::TIcon copy;
    copy.Assign(&icon);
    EXPECT_NE(copy.Handle(), 0u);
    EXPECT_NE(copy.Handle(), icon.Handle());
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Handle(), 0u);

    // A bare handle is the whole picture: given up, nothing is left.
    copy.SetHandle(reinterpret_cast<uintptr_t>(CopyIcon(reinterpret_cast<HICON>(second))));
    const uint64_t bare = copy.ReleaseHandle();
    EXPECT_NE(bare, 0u);
    EXPECT_EQ(copy.Handle(), 0u);
    DestroyIcon(reinterpret_cast<HICON>(bare));

    EXPECT_THROW(icon.LoadFromResourceName(L"NOSUCHICON"), Exception);
    EXPECT_EQ(icon.Handle(), second);  // a failed load keeps the old picture
}

}  // namespace
}  // namespace zorvel::tray
