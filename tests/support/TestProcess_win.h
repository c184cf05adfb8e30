#pragma once

#include <windows.h>

#include <string>

namespace zorvel::testing {

// A process started by a test (a script host, a program), ended at the end if it still runs.
class TestProcess {
public:
    // `folder`: its current folder; empty for the test's own.
    explicit TestProcess(const std::string& commandLine, const std::string& folder = {});
    ~TestProcess();
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    bool Started() const { return started_; }
    bool Running() const;
    DWORD Id() const { return process_.dwProcessId; }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

}  // namespace zorvel::testing
