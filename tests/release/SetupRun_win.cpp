#include "tests/release/SetupRun_win.h"

#include <stdexcept>
#include <vector>

#include "core/Utf16.h"
#include "tests/release/Processes_win.h"

namespace zorvel::testing {
namespace {

constexpr DWORD kTimeoutMs = 120'000;

DWORD WaitForExitCode(HANDLE process, const std::string& what) {
    if (WaitForSingleObject(process, kTimeoutMs) != WAIT_OBJECT_0) {
        throw std::runtime_error(what + " did not end within two minutes");
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// Starts `commandLine`; the process's handle and id.
PROCESS_INFORMATION Start(const std::wstring& commandLine) {
    std::wstring mutableLine = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        throw std::runtime_error("cannot start " + Narrow(commandLine));
    }
    CloseHandle(process.hThread);
    return process;
}

}  // namespace

DWORD RunAndWait(const std::wstring& commandLine) {
    const PROCESS_INFORMATION process = Start(commandLine);
    const DWORD code = WaitForExitCode(process.hProcess, Narrow(commandLine));
    CloseHandle(process.hProcess);
    return code;
}

DWORD RunUninstallerAndWait(const std::wstring& commandLine) {
    const PROCESS_INFORMATION launcher = Start(commandLine);
    const DWORD launcherCode = WaitForExitCode(launcher.hProcess, Narrow(commandLine));
    CloseHandle(launcher.hProcess);
    if (launcherCode != 0) return launcherCode;
    std::vector<DWORD> copies;
    for (const ProcessEntry& process : Processes()) {
        if (process.parentId == launcher.dwProcessId) copies.push_back(process.id);
    }
    if (copies.size() != 1) {
        throw std::runtime_error("expected one uninstaller copy started by the launcher, found " +
                                 std::to_string(copies.size()));
    }
    HANDLE copy = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, copies.front());
    if (!copy) throw std::runtime_error("cannot open the uninstaller copy");
    const DWORD code = WaitForExitCode(copy, "the uninstaller copy");
    CloseHandle(copy);
    return code;
}

}  // namespace zorvel::testing
