#include "forms/Application.h"

#include "core/Texts.h"
#include "core/Utf16.h"
#include "forms/ErrorText.h"
#include "forms/Form.h"
#include "forms/Paint.h"

namespace zorvel::forms {

TApplication Application;

namespace {
constexpr wchar_t kClassName[] = L"TApplication";
}

TApplication::~TApplication() {
    if (!shutDown_) Shutdown();
}

void TApplication::Initialize() {
    if (handle_) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ProgramInstance();
    windowClass.hIcon = LoadIconW(ProgramInstance(), L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    // Zero-sized in the middle of the screen: visible, it carries the taskbar button and shows
    // nothing, and a box it owns comes up centred on the screen.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(0, kClassName, Widen(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0,
                              0, nullptr, nullptr, ProgramInstance(), nullptr);
}

void TApplication::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    if (handle_) SetWindowTextW(handle_, Widen(title_).c_str());
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    TForm* added = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = added;
    added->DoCreate();
}

void TApplication::Run() {
    if (mainForm_) {
        ShowWindow(handle_, SW_SHOWNOACTIVATE);
        mainForm_->SetVisible(true);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) HandleMessage(message);
    Shutdown();
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // left for the loop that ends on it
            return;
        }
        HandleMessage(message);
    }
}

void TApplication::HandleMessage(MSG& message) {
    // The forms' own keys go no further: no character is made of them either.
    if (TForm* form = TForm::FormOf(message.hwnd); form && form->DialogKey(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Halt(unsigned exitCode) {
    Shutdown();
    ExitProcess(exitCode);
}

void TApplication::Shutdown() {
    if (shutDown_) return;
    shutDown_ = shuttingDown_ = true;
    for (auto& form : forms_) ShowWindow(form->Handle(), SW_HIDE);
    // The last created goes first, so the main window, made first, still has its controls and
    // their contents while the others go, and saves them in its OnDestroy.
    while (!forms_.empty()) {
        forms_.back()->DestroyHandle();
        forms_.pop_back();
    }
    mainForm_ = nullptr;
    if (handle_) DestroyWindow(handle_);
    handle_ = nullptr;
}

void TApplication::HandleException(const std::string& message) {
    MessageBoxW(handle_, Widen(ErrorBoxText(message)).c_str(), Widen(title_).c_str(), MB_ICONSTOP | MB_OK);
}

void TApplication::HandleCurrentException() {
    try {
        throw;
    } catch (const std::exception& error) {
        HandleException(error.what());
    } catch (...) {
        HandleException(Text(TextId::UnexpectedError));
    }
}

void TApplication::ShowMessage(const std::string& text) {
    MessageBoxW(handle_, Widen(text).c_str(), Widen(title_).c_str(), MB_OK);
}

bool TApplication::AskYesNo(const std::string& text) {
    return MessageBoxW(handle_, Widen(text).c_str(), Widen(title_).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TApplication& application = Application;
    if (window != application.handle_ || application.shuttingDown_)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_CLOSE:
        // Closing the application window asks the main window to close.
        if (application.mainForm_) application.Guarded([&] { application.mainForm_->Close(); });
        return 0;
    case WM_ENDSESSION:
        // The main window decides what the end of the session takes (its settings are saved
        // before anything is hidden); without one, shut down at once.
        if (application.mainForm_)
            SendMessageW(application.mainForm_->Handle(), WM_ENDSESSION, wParam, lParam);
        else if (wParam)
            application.Halt(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace zorvel::forms
