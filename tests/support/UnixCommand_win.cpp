#include "tests/support/UnixCommand_win.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::testing {
namespace {

// Where the command leaves its exit code: Wine hands back no usable process handle for a Linux
// program, so there is nothing else to wait on.
std::string NewExitCodeFile() {
    static std::atomic<int> counter{0};
    const char* session = std::getenv("ZORVEL_TEST_SESSION");
    return std::string(session && *session ? session : "/tmp") + "/unix-command-" +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
}

}  // namespace

void RunUnixCommand(const std::string& command) {
    if (command.find('"') != std::string::npos) throw Exception("a Unix command for a test holds a double quote");
    const std::string exitFile = NewExitCodeFile();
    std::wstring commandLine = Widen("/bin/sh -c \"(" + command + "); echo $? > '" + exitFile + ".part' && mv '" +
                                     exitFile + ".part' '" + exitFile + "'\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        throw Exception("cannot start /bin/sh for: " + command);
    }
    const std::wstring exitPath = WinePathOfUnixPath(exitFile);
    if (!ProgramDriver::WaitUntil([&] { return FileExists(exitPath); }, std::chrono::seconds(60),
                                  std::chrono::milliseconds(2))) {
        throw Exception("the Unix command did not end within a minute: " + command);
    }
    const std::string code = ReadFileBytes(exitPath);
    DeleteFileW(exitPath.c_str());
    if (code != "0\n") throw Exception("the Unix command failed with " + code + ": " + command);
}

}  // namespace zorvel::testing
