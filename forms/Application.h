#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace zorvel::forms {

class TForm;

// The application object: the hidden application window that owns the program's windows and
// carries its taskbar button, the forms it owns, the message loop, the error box and the
// program's end.
class TApplication {
public:
    TApplication() = default;
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Makes the application window (class "TApplication", hidden).
    void Initialize();
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);  // also the application window's caption
    HWND Handle() const { return handle_; }

    // Builds a form, runs its OnCreate and keeps it; the first one becomes the main form.
    template <typename Form>
    Form* CreateForm() {
        auto form = std::make_unique<Form>();
        Form* created = form.get();
        AddForm(std::move(form));
        return created;
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form, runs the message loop until told to terminate, then shuts down.
    void Run();
    // Handles the messages waiting in the queue as the loop of Run does, then returns.
    void ProcessMessages();
    void Terminate();
    // The program's end from anywhere: the shutdown, then the process ends with exitCode.
    [[noreturn]] void Halt(unsigned exitCode = 0);
    // True from the start of the shutdown on: handlers are no longer called.
    bool Terminated() const { return shuttingDown_; }

    // The error box for an error no handler dealt with; the program then goes on.
    void HandleException(const std::string& message);
    void HandleCurrentException();  // the exception being handled in a catch block
    // A modal box with the text, OK and no icon, captioned with the title, centred on the screen.
    void ShowMessage(const std::string& text);
    // The same box with Yes and No and the question icon; true for Yes.
    bool AskYesNo(const std::string& text);

    // Runs a handler at a message boundary: an exception that escapes it goes to the error box.
    template <typename Handler>
    bool Guarded(Handler&& handler) {
        try {
            handler();
            return true;
        } catch (...) {
            HandleCurrentException();
            return false;
        }
    }

private:
    void AddForm(std::unique_ptr<TForm> form);
    void HandleMessage(MSG& message);
    void Shutdown();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool shuttingDown_ = false;
    bool shutDown_ = false;
};

extern TApplication Application;

}  // namespace zorvel::forms
