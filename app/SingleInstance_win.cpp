#include "app/SingleInstance_win.h"

namespace zorvel::app {
namespace {

// "Local\" is the session's namespace: a copy in another user's session has its own object.
constexpr wchar_t kMutexName[] = L"Local\\Zorvel.OneCopyPerSession.7f3c2a91";
constexpr wchar_t kMainWindowClass[] = L"Trux";
// A copy still starting holds the object before its main window exists; one that is busy (a
// recovery of a large drive) answers late. This start gives up after a few seconds all told.
constexpr DWORD kGiveUpAfterMs = 5000;
constexpr DWORD kWindowWaitStepMs = 50;

}  // namespace

SingleInstance::SingleInstance() {
    mutex_ = CreateMutexW(nullptr, FALSE, kMutexName);
    anotherCopyRuns_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

// The object lives as long as a handle to it is open, so the first copy holds it to its end; the
// system closes it when the process goes, however it goes.
SingleInstance::~SingleInstance() {
    if (mutex_) CloseHandle(mutex_);
}

UINT SingleInstance::ShowMessage() {
    static const UINT message = RegisterWindowMessageW(L"Zorvel.ShowMainWindow");
    return message;
}

void SingleInstance::ShowRunningCopy() const {
    const ULONGLONG deadline = GetTickCount64() + kGiveUpAfterMs;
    for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
        if (HWND running = FindWindowW(kMainWindowClass, nullptr)) {
            // This copy was just started by the user and may take the foreground; the running one
            // may not, unless it is given the right.
            DWORD processId = 0;
            GetWindowThreadProcessId(running, &processId);
            AllowSetForegroundWindow(processId);
            DWORD_PTR answer = 0;
            const UINT timeout = static_cast<UINT>(deadline - now);
            if (SendMessageTimeoutW(running, ShowMessage(), 0, 0, SMTO_ABORTIFHUNG, timeout, &answer) &&
                answer == static_cast<DWORD_PTR>(kShownAnswer))
                return;
        }
        Sleep(kWindowWaitStepMs);
    }
}

}  // namespace zorvel::app
