#include "tests/support/TestProcess_win.h"

#include "core/Utf16.h"

namespace zorvel::testing {

TestProcess::TestProcess(const std::string& commandLine, const std::string& folder) {
    std::wstring line = Widen(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.empty() ? nullptr : Widen(folder).c_str(), &startup, &process_);
}

TestProcess::~TestProcess() {
    if (!started_) return;
    if (Running()) TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10'000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

bool TestProcess::Running() const { return started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

}  // namespace zorvel::testing
