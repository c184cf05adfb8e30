// What Wine alone costs at the end of a session: a bare program with the same top-level windows as
// zorvel.exe (the hidden application window, the shown main window, two hidden tool windows) and
// the same tray icon, which on WM_ENDSESSION(TRUE) hides and destroys its windows, takes the icon
// away and ends. The end-to-end benchmark times it beside the real program.
#include <windows.h>
#include <shellapi.h>

namespace {

HWND trayWindow = nullptr;
HWND windows[4] = {};  // application, main, prompt, info

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    if (message == WM_ENDSESSION && wParam) {
        wchar_t steps[32] = L"hdtx";
        GetEnvironmentVariableW(L"BARE_STEPS", steps, 32);
        const auto has = [&](wchar_t c) { return wcschr(steps, c) != nullptr; };
        if (has(L'h')) for (HWND w : windows) ShowWindow(w, SW_HIDE);
        if (has(L'd')) for (int i = 3; i >= 0; --i) DestroyWindow(windows[i]);
        NOTIFYICONDATAW icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = trayWindow;
        icon.uID = 1;
        if (has(L't')) Shell_NotifyIconW(NIM_DELETE, &icon);
        if (has(L'd')) DestroyWindow(trayWindow);
        if (has(L'k')) TerminateProcess(GetCurrentProcess(), 0);
        ExitProcess(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Make(const wchar_t* className, DWORD exStyle, DWORD style, int width, int height, HWND owner) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(exStyle, className, className, style, 100, 100, width, height, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    windows[0] = Make(L"TApplication", WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, nullptr);
    windows[1] = Make(L"Trux", 0, WS_POPUP | WS_CLIPCHILDREN, 565, 284, windows[0]);
    CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, 112, 32, 209, 240,
                    windows[1], nullptr, GetModuleHandleW(nullptr), nullptr);
    CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, 336, 32, 209, 240,
                    windows[1], nullptr, GetModuleHandleW(nullptr), nullptr);
    windows[2] = Make(L"TForm2", WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_CAPTION | WS_SYSMENU, 221, 120, windows[0]);
    windows[3] = Make(L"TForm3", WS_EX_TOOLWINDOW, WS_CAPTION | WS_SYSMENU, 320, 310, windows[0]);
    trayWindow = Make(L"ZorvelTrayWindow", 0, WS_POPUP, 0, 0, nullptr);

    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = trayWindow;
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = WM_USER + 77;
    icon.hIcon = LoadIconW(nullptr, IDI_INFORMATION);
    lstrcpyW(icon.szTip, L"Kalmet");
    Shell_NotifyIconW(NIM_ADD, &icon);
    ShowWindow(windows[1], SW_SHOW);
    SetForegroundWindow(windows[1]);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
