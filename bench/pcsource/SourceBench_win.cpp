// Prints what the source search's look at the running processes costs with 100 more processes
// running (copies of this program that only wait), beside its look at the start-up places, each
// against a quarantine of a few files: the processes read (command line, folder, owner) and tied,
// and the start-up entries read and tied; then what the tie rule costs for one file its bytes tie.
// Medians of the rounds. Run under Wine:
//   tools/wine-session tools/wine-run build/windows/bench/pcsource/pcsource_bench.exe [rounds] [processes]

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "pcsource/PcFiles_win.h"
#include "pcsource/ProcessTie.h"
#include "pcsource/RunningProcesses_win.h"
#include "pcsource/StartupPlaces_win.h"
#include "pcsource/TieRule.h"

namespace {

using namespace zorvel;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::wstring ThisProgram() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// A few files as the quarantine holds them, none of them any process's program.
std::vector<pcsource::QuarantinedFile> SomeQuarantine() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::vector<pcsource::QuarantinedFile> files;
    for (int i = 1; i <= 4; ++i) {
        const std::wstring path = std::wstring(temp) + L"pcsource-bench-" + std::to_wstring(i) + L".bin";
        const std::string bytes(1000 * i, static_cast<char>('a' + i));
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        files.push_back({Narrow(path), bytes.size()});
    }
    return files;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--wait") {
        Sleep(INFINITE);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    const int extra = argc > 2 ? std::max(0, _wtoi(argv[2])) : 100;

    std::vector<PROCESS_INFORMATION> waiting;
    const std::wstring self = ThisProgram();
    for (int i = 0; i < extra; ++i) {
        std::wstring line = L"\"" + self + L"\" --wait";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            waiting.push_back(process);
    }
    Sleep(2000);  // each at its wait

    const std::vector<pcsource::QuarantinedFile> quarantine = SomeQuarantine();
    pcsource::Win32PcFiles files;
    std::vector<double> processRead, processTie, startupRead, startupTie;
    size_t processes = 0;
    size_t entries = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        const std::vector<pcsource::RunningProcess> running = pcsource::ReadRunningProcesses();
        auto read = Clock::now();
        const auto tied = pcsource::FindTiedProcesses(running, quarantine, files);
        auto done = Clock::now();
        processRead.push_back(Milliseconds(start, read));
        processTie.push_back(Milliseconds(read, done));
        processes = running.size();
        if (!tied.empty()) std::printf("unexpected: a process tied\n");

        start = Clock::now();
        const std::vector<pcsource::StartupEntry> startup = pcsource::ReadStartupEntries();
        read = Clock::now();
        const auto sources = pcsource::FindSources(startup, quarantine, files);
        done = Clock::now();
        startupRead.push_back(Milliseconds(start, read));
        startupTie.push_back(Milliseconds(read, done));
        entries = startup.size();
    }

    std::printf("processes looked at: %zu (%zu started by the bench), medians of %d rounds\n", processes, waiting.size(),
                rounds);
    std::printf("  processes: read %.2f ms, tied %.2f ms, together %.2f ms\n", Median(processRead), Median(processTie),
                Median(processRead) + Median(processTie));
    std::printf("start-up entries: %zu\n", entries);
    std::printf("  start-up places: read %.2f ms, tied %.2f ms, together %.2f ms\n", Median(startupRead),
                Median(startupTie), Median(startupRead) + Median(startupTie));

    // What the rule costs for a file its bytes tie (the only files it is asked about): the bench's
    // own program, copied to %TEMP% and into the quarantine, judged where it lies and unsigned.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring tiedCopy = std::wstring(temp) + L"pcsource-bench-tied.exe";
    const std::wstring quarantinedCopy = std::wstring(temp) + L"pcsource-bench-tied.bin";
    CopyFileW(self.c_str(), tiedCopy.c_str(), FALSE);
    CopyFileW(self.c_str(), quarantinedCopy.c_str(), FALSE);
    const std::optional<uint64_t> tiedSize = files.FileSize(Narrow(tiedCopy));
    std::vector<double> ruleTimes;
    for (int round = 0; round < rounds && tiedSize; ++round) {
        pcsource::Win32PcFiles fresh;  // the known folders asked again, as at each start of the program
        const auto start = Clock::now();
        const pcsource::Tie tie = pcsource::TieOf(Narrow(tiedCopy), {{Narrow(quarantinedCopy), *tiedSize}}, fresh);
        ruleTimes.push_back(Milliseconds(start, Clock::now()));
        if (tie.kind != pcsource::Tie::Kind::Tied) std::printf("unexpected: the copy in %%TEMP%% was not tied\n");
    }
    if (!ruleTimes.empty()) {
        std::printf("one file tied by its bytes (%.1f MB), compared, judged where it lies and whether signed: %.2f ms "
                    "(the first in the process: %.2f ms)\n",
                    static_cast<double>(*tiedSize) / 1e6, Median(ruleTimes), ruleTimes.front());
    }
    DeleteFileW(tiedCopy.c_str());
    DeleteFileW(quarantinedCopy.c_str());

    for (const PROCESS_INFORMATION& process : waiting) {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, 5000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (const pcsource::QuarantinedFile& file : quarantine) DeleteFileW(Widen(file.path).c_str());
    return 0;
}
