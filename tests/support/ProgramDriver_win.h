#pragma once

// Drives a real zorvel.exe from outside, as a user (or the system) would: starts a copy of it in a
// scratch folder, finds its windows, sends it device-change broadcasts and close requests, reads
// its lists and message boxes, and waits for it to end.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace zorvel::testing {

using namespace std::chrono_literals;

// The Windows path of a Linux path, through Wine's Z: drive ("/a/b" -> "Z:\a\b").
std::wstring WinePathOfUnixPath(const std::string& unixPath);

// A fresh empty folder under the test session (or the temp folder), as a Windows path.
std::wstring MakeScratchFolder(const std::wstring& nameHint);

std::string ReadFileBytes(const std::wstring& path);           // empty when missing
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);

// Icons in Wine's stand-alone notification area (no desktop runs in the test session).
int TrayIconsShown();

struct MessageBoxSeen {
    HWND window = nullptr;
    std::string caption;  // UTF-8
    std::string text;     // UTF-8, the box's static text
    bool hasIcon = false;  // the report box has none, the error box the stop icon
};

// Whether the session's test drives are in when the program starts. The program handles the
// sticks it finds in at start-up, so by default they are pulled out until its main window shows,
// and a test sees only the arrivals that it announces.
enum class TestDrivesAtStart { pulledOut, pluggedIn };

class ProgramDriver {
public:
    // Copies `exePath` (a Windows path) into `folder` and starts the copy there, with `workingDir`
    // as its working directory (the folder itself when empty). Waits for the main window.
    // An `exePath` that already is `folder`\zorvel.exe is started where it is.
    ProgramDriver(const std::wstring& exePath, const std::wstring& folder, const std::wstring& workingDir = L"",
                  TestDrivesAtStart drives = TestDrivesAtStart::pulledOut);
    // Takes over a copy that something else started (a setup program, say), by its process id.
    // Waits for the main window; the folder is the one the copy runs from.
    explicit ProgramDriver(DWORD runningProcessId);
    ~ProgramDriver();  // ends the program if it still runs (TerminateProcess: nothing is saved)
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    const std::wstring& Folder() const { return folder_; }
    std::wstring SettingsPath() const { return folder_ + L"\\window.ini"; }
    DWORD ProcessId() const { return processInfo_.dwProcessId; }
    HANDLE ProcessHandle() const { return processInfo_.hProcess; }
    // How long the program took from its start to its main window shown (polled every few ms).
    std::chrono::duration<double> StartUpTime() const { return startUpTime_; }

    // The program's top-level windows by class name (Trux, TForm2, TForm3, TApplication) or null.
    HWND FindTopLevel(const wchar_t* className) const;
    HWND MainWindow() const { return FindTopLevel(L"Trux"); }
    HWND Prompt() const { return FindTopLevel(L"TForm2"); }
    HWND Info() const { return FindTopLevel(L"TForm3"); }
    HWND ApplicationWindow() const { return FindTopLevel(L"TApplication"); }
    // The tray component's hidden window (by its class name).
    HWND TrayWindow(const wchar_t* className) const { return FindTopLevel(className); }
    // Windows owned by the program's process that are visible, with their class names.
    std::vector<std::wstring> VisibleWindowClasses() const;
    static bool IsVisible(HWND window) { return window && IsWindowVisible(window); }

    // The main window's two list boxes, in creation order: the Device log, then the Files list.
    std::vector<std::string> DeviceLog() const { return ListItems(0); }
    std::vector<std::string> FilesList() const { return ListItems(1); }
    std::vector<std::string> ListItems(int index) const;
    HWND ListBox(int index) const;
    HWND CheckBox() const;
    // The window of the program that has the keyboard focus, or null.
    HWND FocusedWindow() const;
    bool AutomaticMode() const;
    void SetAutomaticMode(bool on);  // as a click on the box would leave it

    // Device-change broadcasts, sent from a second thread because the handler may open a modal box
    // and SendMessage waits for it. The future gives the program's answer.
    std::future<LRESULT> SendDeviceChange(WPARAM eventCode, uint32_t deviceType, uint32_t unitMask);
    std::future<LRESULT> Arrive(char letter);  // DBT_DEVICEARRIVAL, volume, one bit
    std::future<LRESULT> Remove(char letter);  // DBT_DEVICEREMOVECOMPLETE, volume

    // Any message, sent from a second thread.
    std::future<LRESULT> SendAsync(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A message box (dialog class #32770) of the program, once one shows; nullopt on timeout.
    std::optional<MessageBoxSeen> WaitForMessageBox(std::chrono::milliseconds timeout = 10s) const;
    std::vector<MessageBoxSeen> OpenMessageBoxes() const;
    static void CloseMessageBox(const MessageBoxSeen& box);  // presses OK
    static void AnswerMessageBox(const MessageBoxSeen& box, bool yes);  // presses Yes or No
    // Plugs the drive in (in Automatic mode the recovery runs) and closes the report box, giving
    // its text, or "(no report box)" when none opens within a minute.
    std::string RecoverWithReport(char letter);

    // A popup menu (class #32768) of the program, once one shows, or null.
    HWND WaitForPopupMenu(std::chrono::milliseconds timeout = 10s) const;
    // Chooses item `index` (0-based, top first) of the open popup menu with the keyboard.
    void ChoosePopupItem(HWND menu, int index) const;

    // Waits until `predicate` holds, polling; false on timeout.
    template <typename Predicate>
    static bool WaitUntil(Predicate predicate, std::chrono::milliseconds timeout = 10s,
                          std::chrono::milliseconds poll = 50ms);

    // Whether the process has ended, and its exit code once it has.
    bool WaitForExit(std::chrono::milliseconds timeout = 15s);
    std::optional<DWORD> ExitCode() const;

private:
    std::wstring folder_;
    PROCESS_INFORMATION processInfo_{};
    std::chrono::duration<double> startUpTime_{};
};

template <typename Predicate>
bool ProgramDriver::WaitUntil(Predicate predicate, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds poll) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(static_cast<DWORD>(poll.count()));
    }
    return true;
}

}  // namespace zorvel::testing
