#include "tests/support/ProgramDriver_win.h"

#include <dbt.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "core/Utf16.h"
#include "tests/support/DriveFolder_win.h"

namespace zorvel::testing {
namespace {

std::string WindowText(HWND window) {
    wchar_t buffer[4096] = {};
    GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
    return Narrow(buffer);
}

std::wstring ClassOf(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

struct EnumState {
    DWORD processId;
    std::vector<HWND> windows;
};

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    EnumState state{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<EnumState*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId) s->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&state));
    return state.windows;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    std::vector<HWND> found;
    for (HWND child = FindWindowExW(parent, nullptr, className, nullptr); child;
         child = FindWindowExW(parent, child, className, nullptr)) {
        found.push_back(child);
    }
    return found;
}

std::wstring TempRoot() {
    if (const char* session = std::getenv("ZORVEL_TEST_SESSION")) {
        return WinePathOfUnixPath(session);
    }
    wchar_t buffer[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, buffer);
    std::wstring root = buffer;
    if (!root.empty() && root.back() == L'\\') root.pop_back();
    return root;
}

}  // namespace

std::wstring WinePathOfUnixPath(const std::string& unixPath) {
    if (unixPath.size() > 1 && unixPath[1] == ':') return Widen(unixPath);  // already a Windows path
    std::wstring path = L"Z:" + Widen(unixPath);
    for (auto& ch : path) {
        if (ch == L'/') ch = L'\\';
    }
    return path;
}

std::wstring MakeScratchFolder(const std::wstring& nameHint) {
    static std::atomic<int> counter{0};
    const std::wstring base = TempRoot() + L"\\scratch";
    CreateDirectoryW(base.c_str(), nullptr);
    for (;;) {
        const std::wstring folder = base + L"\\" + nameHint + L"-" + std::to_wstring(GetCurrentProcessId()) +
                                    L"-" + std::to_wstring(counter++);
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("cannot create scratch folder " + Narrow(folder));
        }
    }
}

std::string ReadFileBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + Narrow(path));
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) throw std::runtime_error("cannot write " + Narrow(path));
}

int TrayIconsShown() {
    HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    int icons = 0;
    for (HWND child = FindWindowExW(tray, nullptr, L"__winex11_tray_icon", nullptr); tray && child;
         child = FindWindowExW(tray, child, L"__winex11_tray_icon", nullptr))
        if (IsWindowVisible(child) && IsWindowVisible(tray)) ++icons;
    return icons;
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

ProgramDriver::ProgramDriver(const std::wstring& exePath, const std::wstring& folder, const std::wstring& workingDir,
                             TestDrivesAtStart drives)
    : folder_(folder) {
    const std::wstring copy = folder_ + L"\\zorvel.exe";
    const bool inPlace = lstrcmpiW(exePath.c_str(), copy.c_str()) == 0;
    if (!inPlace && !CopyFileW(exePath.c_str(), copy.c_str(), FALSE)) {
        throw std::runtime_error("cannot copy " + Narrow(exePath) + " to " + Narrow(copy));
    }
    std::wstring commandLine = L"\"" + copy + L"\"";
    const std::wstring cwd = workingDir.empty() ? folder_ : workingDir;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The program looks for sticks before it shows its main window.
    std::optional<TestDrivesOut> out;
    if (drives == TestDrivesAtStart::pulledOut) out.emplace();
    const auto started = std::chrono::steady_clock::now();
    // Wine now and then refuses to start a program it has just finished copying; a moment later it
    // starts.
    bool created = false;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5 && !created; ++attempt) {
        if (attempt > 0) Sleep(200);
        created = CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(),
                                 &startup, &processInfo_) != FALSE;
        if (!created) error = GetLastError();
    }
    if (!created) throw std::runtime_error("cannot start " + Narrow(copy) + " (error " + std::to_string(error) + ")");
    if (!WaitUntil([&] { return IsVisible(MainWindow()) || ExitCode(); }, 60s, 10ms) || ExitCode()) {
        throw std::runtime_error(ExitCode() ? "the program ended at once (another copy running?)"
                                            : "the main window did not show");
    }
    startUpTime_ = std::chrono::steady_clock::now() - started;
    if (out) out->PlugBackIn();
}

ProgramDriver::ProgramDriver(DWORD runningProcessId) {
    processInfo_.dwProcessId = runningProcessId;
    processInfo_.hProcess =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, runningProcessId);
    if (!processInfo_.hProcess) throw std::runtime_error("cannot open process " + std::to_string(runningProcessId));
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameW(processInfo_.hProcess, 0, image, &length)) {
        throw std::runtime_error("cannot read the image path of process " + std::to_string(runningProcessId));
    }
    folder_.assign(image, length);
    folder_.erase(folder_.find_last_of(L'\\'));
    if (!WaitUntil([&] { return IsVisible(MainWindow()); }, 20s)) {
        throw std::runtime_error("the main window did not show");
    }
}

ProgramDriver::~ProgramDriver() {
    if (processInfo_.hProcess) {
        if (WaitForSingleObject(processInfo_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(processInfo_.hProcess, 99);
            // Gone for good before the next test starts a copy: one copy runs per session.
            WaitForSingleObject(processInfo_.hProcess, 30000);
        }
        CloseHandle(processInfo_.hProcess);
        if (processInfo_.hThread) CloseHandle(processInfo_.hThread);
    }
}

HWND ProgramDriver::FindTopLevel(const wchar_t* className) const {
    for (HWND window : TopLevelWindowsOf(processInfo_.dwProcessId)) {
        if (ClassOf(window) == className) return window;
    }
    return nullptr;
}

std::vector<std::wstring> ProgramDriver::VisibleWindowClasses() const {
    std::vector<std::wstring> classes;
    for (HWND window : TopLevelWindowsOf(processInfo_.dwProcessId)) {
        if (IsWindowVisible(window)) classes.push_back(ClassOf(window));
    }
    return classes;
}

HWND ProgramDriver::ListBox(int index) const {
    const auto boxes = ChildrenOfClass(MainWindow(), L"ListBox");
    return index < static_cast<int>(boxes.size()) ? boxes[index] : nullptr;
}

std::vector<std::string> ProgramDriver::ListItems(int index) const {
    HWND box = ListBox(index);
    if (!box) throw std::runtime_error("list box " + std::to_string(index) + " not found");
    std::vector<std::string> items;
    const LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(box, LB_GETTEXTLEN, i, 0);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT got = SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        items.push_back(Narrow(text));
    }
    return items;
}

HWND ProgramDriver::CheckBox() const {
    const auto buttons = ChildrenOfClass(MainWindow(), L"Button");
    return buttons.empty() ? nullptr : buttons.front();
}

HWND ProgramDriver::FocusedWindow() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(processInfo_.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

bool ProgramDriver::AutomaticMode() const {
    return SendMessageW(CheckBox(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ProgramDriver::SetAutomaticMode(bool on) {
    if (AutomaticMode() != on) SendMessageW(CheckBox(), BM_CLICK, 0, 0);
    if (AutomaticMode() != on) SendMessageW(CheckBox(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

namespace {

// The sending thread is detached, unlike std::async's: a test that stops at a failed assertion
// drops the future while the program still shows a modal box, and must not wait for an answer
// that only comes once the program is ended.
template <typename Send>
std::future<LRESULT> SendDetached(Send send) {
    std::promise<LRESULT> answer;
    std::future<LRESULT> future = answer.get_future();
    std::thread([send, answer = std::move(answer)]() mutable { answer.set_value(send()); }).detach();
    return future;
}

}  // namespace

std::future<LRESULT> ProgramDriver::SendAsync(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDetached([=] { return SendMessageW(window, message, wParam, lParam); });
}

std::future<LRESULT> ProgramDriver::SendDeviceChange(WPARAM eventCode, uint32_t deviceType, uint32_t unitMask) {
    HWND main = MainWindow();
    return SendDetached([=] {
        DEV_BROADCAST_VOLUME volume{};
        volume.dbcv_size = sizeof volume;
        volume.dbcv_devicetype = deviceType;
        volume.dbcv_unitmask = unitMask;
        return SendMessageW(main, WM_DEVICECHANGE, eventCode, reinterpret_cast<LPARAM>(&volume));
    });
}

std::future<LRESULT> ProgramDriver::Arrive(char letter) {
    return SendDeviceChange(DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 1u << (letter - 'A'));
}

std::future<LRESULT> ProgramDriver::Remove(char letter) {
    return SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 1u << (letter - 'A'));
}

std::vector<MessageBoxSeen> ProgramDriver::OpenMessageBoxes() const {
    std::vector<MessageBoxSeen> boxes;
    for (HWND window : TopLevelWindowsOf(processInfo_.dwProcessId)) {
        if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) continue;
        MessageBoxSeen box;
        box.window = window;
        box.caption = WindowText(window);
        if (HWND text = GetDlgItem(window, 0xFFFF)) box.text = WindowText(text);
        // The icon is a Static child of its own, whose id differs between Windows and Wine.
        for (HWND child : ChildrenOfClass(window, L"Static")) {
            if (IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) box.hasIcon = true;
        }
        boxes.push_back(box);
    }
    return boxes;
}

std::optional<MessageBoxSeen> ProgramDriver::WaitForMessageBox(std::chrono::milliseconds timeout) const {
    std::optional<MessageBoxSeen> seen;
    WaitUntil(
        [&] {
            const auto boxes = OpenMessageBoxes();
            if (boxes.empty()) return false;
            seen = boxes.front();
            return true;
        },
        timeout);
    return seen;
}

std::string ProgramDriver::RecoverWithReport(char letter) {
    auto answer = Arrive(letter);
    const auto box = WaitForMessageBox(60s);
    if (!box) return "(no report box)";
    CloseMessageBox(*box);
    answer.get();
    return box->text;
}

void ProgramDriver::CloseMessageBox(const MessageBoxSeen& box) {
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(box.window); }, 5s);
}

void ProgramDriver::AnswerMessageBox(const MessageBoxSeen& box, bool yes) {
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(yes ? IDYES : IDNO, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(box.window); }, 5s);
}

HWND ProgramDriver::WaitForPopupMenu(std::chrono::milliseconds timeout) const {
    HWND menu = nullptr;
    WaitUntil(
        [&] {
            for (HWND window = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); window;
                 window = FindWindowExW(nullptr, window, L"#32768", nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == processInfo_.dwProcessId && IsWindowVisible(window)) {
                    menu = window;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return menu;
}

void ProgramDriver::ChoosePopupItem(HWND menu, int index) const {
    for (int i = 0; i <= index; ++i) {
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYUP, VK_DOWN, 0);
    }
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(menu, WM_KEYUP, VK_RETURN, 0);
}

bool ProgramDriver::WaitForExit(std::chrono::milliseconds timeout) {
    return WaitForSingleObject(processInfo_.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

std::optional<DWORD> ProgramDriver::ExitCode() const {
    DWORD code = 0;
    if (!GetExitCodeProcess(processInfo_.hProcess, &code) || code == STILL_ACTIVE) return std::nullopt;
    return code;
}

}  // namespace zorvel::testing
