#include "pcsource/RunningProcesses_win.h"

#include <windows.h>
#include <winternl.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Utf16.h"
#include "cure/CommandLine.h"

namespace zorvel::pcsource {
namespace {

// Not in every SDK's list of classes: the command line as a UNICODE_STRING followed by its text;
// from Windows 8.1 on (Wine does not have it).
constexpr ULONG kProcessCommandLineInformation = 60;
// Where the process's parameters lie in its 64-bit PEB, and where the current folder and the
// command line lie in them (RTL_USER_PROCESS_PARAMETERS).
constexpr size_t kPebProcessParameters = 0x20;
constexpr size_t kParametersCurrentDirectory = 0x38;
constexpr size_t kParametersCommandLine = 0x70;
// A command line or folder in another process is read no further than the system lets one be.
constexpr size_t kMaxRemoteTextBytes = 0xFFFE;
constexpr DWORD kEndWaitMs = 10'000;

using QueryInformationProcess = LONG(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);

QueryInformationProcess QueryFunction() {
    static const auto query = reinterpret_cast<QueryInformationProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    return query;
}

struct Handle {
    HANDLE value = nullptr;
    ~Handle() {
        if (value) CloseHandle(value);
    }
};

// UNICODE_STRING as it lies in a 64-bit process.
struct RemoteString {
    USHORT length;
    USHORT maximumLength;
    ULONG padding;
    ULONG64 buffer;
};

bool ReadRemote(HANDLE process, ULONG64 address, void* to, size_t bytes) {
    SIZE_T got = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), to, bytes, &got) && got == bytes;
}

std::optional<std::string> ReadRemoteString(HANDLE process, ULONG64 at) {
    RemoteString text{};
    if (!ReadRemote(process, at, &text, sizeof text)) return std::nullopt;
    if (text.length == 0) return std::string();
    if (text.length % 2 != 0 || text.length > kMaxRemoteTextBytes || text.buffer == 0) return std::nullopt;
    std::wstring wide(text.length / 2, L'\0');
    if (!ReadRemote(process, text.buffer, wide.data(), text.length)) return std::nullopt;
    return Narrow(wide);
}

// The process's parameters block, read through its PEB.
std::optional<ULONG64> ParametersOf(HANDLE process) {
    const QueryInformationProcess query = QueryFunction();
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0 || !basic.PebBaseAddress)
        return std::nullopt;
    ULONG64 parameters = 0;
    if (!ReadRemote(process, reinterpret_cast<ULONG64>(basic.PebBaseAddress) + kPebProcessParameters, &parameters,
                    sizeof parameters) ||
        parameters == 0) {
        return std::nullopt;
    }
    return parameters;
}

// The command line as the system keeps it for the process; else as its own parameters hold it.
std::optional<std::string> CommandLineOf(HANDLE process, std::optional<ULONG64> parameters) {
    if (const QueryInformationProcess query = QueryFunction()) {
        ULONG needed = 0;
        std::unique_ptr<std::byte[]> buffer(new std::byte[sizeof(UNICODE_STRING) + kMaxRemoteTextBytes + 2]);
        if (query(process, kProcessCommandLineInformation, buffer.get(),
                  static_cast<ULONG>(sizeof(UNICODE_STRING) + kMaxRemoteTextBytes + 2), &needed) >= 0) {
            UNICODE_STRING text;
            std::memcpy(&text, buffer.get(), sizeof text);
            if (text.Length == 0 || text.Buffer == nullptr) return std::string();
            return Narrow(std::wstring_view(text.Buffer, text.Length / 2));
        }
    }
    if (!parameters) return std::nullopt;
    return ReadRemoteString(process, *parameters + kParametersCommandLine);
}

std::optional<std::string> ProgramOf(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return std::nullopt;
    path.resize(size);
    return Narrow(path);
}

uint64_t StartedAt(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The user the process runs as, as its token's TOKEN_USER holds it.
std::unique_ptr<std::byte[]> UserOf(HANDLE process) {
    Handle token;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token.value)) return nullptr;
    DWORD bytes = 0;
    GetTokenInformation(token.value, TokenUser, nullptr, 0, &bytes);
    if (bytes == 0) return nullptr;
    std::unique_ptr<std::byte[]> user(new std::byte[bytes]);
    if (!GetTokenInformation(token.value, TokenUser, user.get(), bytes, &bytes)) return nullptr;
    return user;
}

bool SameUser(const std::byte* a, const std::byte* b) {
    return a && b &&
           EqualSid(reinterpret_cast<const TOKEN_USER*>(a)->User.Sid, reinterpret_cast<const TOKEN_USER*>(b)->User.Sid);
}

// Everything one look needs of an open process. A process whose token cannot be read is not this
// user's: a user may always read their own.
RunningProcess Read(HANDLE process, uint32_t id, const std::byte* thisUser) {
    RunningProcess read{.id = id, .started = StartedAt(process)};
    const std::unique_ptr<std::byte[]> user = UserOf(process);
    if (!SameUser(user.get(), thisUser)) {
        read.owner = RunningProcess::Owner::Other;
        return read;
    }
    const std::optional<std::string> program = ProgramOf(process);
    if (!program) {
        read.readable = false;
        return read;
    }
    read.program = *program;
    // Only a runner's arguments can tie a process: any other is known by its program file, and its
    // memory is not read (under Wine each read is a trip to its server).
    if (cure::RunnerOf(*program) == cure::Runner::None) return read;
    const std::optional<ULONG64> parameters = ParametersOf(process);
    const std::optional<std::string> commandLine = CommandLineOf(process, parameters);
    if (!commandLine) {
        read.readable = false;
        return read;
    }
    read.commandLine = *commandLine;
    if (parameters) {
        if (std::optional<std::string> folder = ReadRemoteString(process, *parameters + kParametersCurrentDirectory))
            read.currentFolder = std::move(*folder);
    }
    return read;
}

std::unique_ptr<std::byte[]> ThisUser() { return UserOf(GetCurrentProcess()); }

constexpr DWORD kReadAccess = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ;

using QuerySystemInformation = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
constexpr size_t kMaxProcessListBytes = 64u << 20;

// The system's list of processes (SYSTEM_PROCESS_INFORMATION records one after another); empty
// when it cannot be had.
std::vector<std::byte> ProcessList() {
    static const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<std::byte> list;
    if (!query) return list;
    for (size_t size = 256u << 10; size <= kMaxProcessListBytes; size *= 2) {
        list.resize(size);
        ULONG needed = 0;
        const LONG status = query(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), &needed);
        if (status >= 0) return list;
        if (status != kInfoLengthMismatch) break;
    }
    list.clear();
    return list;
}

// The record's file name ("wscript.exe"), read within the list's buffer.
std::string ImageNameOf(const SYSTEM_PROCESS_INFORMATION& entry) {
    if (!entry.ImageName.Buffer || entry.ImageName.Length == 0) return {};
    return Narrow(std::wstring_view(entry.ImageName.Buffer, entry.ImageName.Length / 2));
}

// nullopt when the process ended meanwhile.
std::optional<RunningProcess> ReadProcess(DWORD id, const std::string& fileName, const std::byte* thisUser) {
    Handle process{OpenProcess(kReadAccess, FALSE, id)};
    if (!process.value) {
        if (GetLastError() == ERROR_INVALID_PARAMETER) return std::nullopt;
        return RunningProcess{.id = id, .readable = false, .program = fileName};
    }
    RunningProcess read = Read(process.value, id, thisUser);
    if (!read.readable && read.program.empty()) read.program = fileName;
    return read;
}

}  // namespace

std::vector<RunningProcess> ReadRunningProcesses() {
    std::vector<RunningProcess> running;
    const std::unique_ptr<std::byte[]> thisUser = ThisUser();
    DWORD thisSession = 0;
    const DWORD thisProcess = GetCurrentProcessId();
    if (!thisUser || !ProcessIdToSessionId(thisProcess, &thisSession)) return running;
    // Every process with its session and file name in one call, where a snapshot and a question
    // about each process's session would each be a trip to Wine's server.
    const std::vector<std::byte> list = ProcessList();
    for (size_t at = 0; at + sizeof(SYSTEM_PROCESS_INFORMATION) <= list.size();) {
        SYSTEM_PROCESS_INFORMATION entry;
        std::memcpy(&entry, list.data() + at, sizeof entry);
        const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry.UniqueProcessId));
        if (id != 0 && entry.SessionId == thisSession) {
            if (id == thisProcess) {
                running.push_back({.id = id, .owner = RunningProcess::Owner::ThisProgram});
            } else if (std::optional<RunningProcess> read = ReadProcess(id, ImageNameOf(entry), thisUser.get())) {
                running.push_back(std::move(*read));
            }
        }
        if (entry.NextEntryOffset == 0) break;
        at += entry.NextEntryOffset;
    }
    return running;
}

SourceSearchHost::Ending EndRunningProcess(const RunningProcess& asked,
                                           const std::function<bool(const RunningProcess& now)>& stillTied) {
    using Ending = SourceSearchHost::Ending;
    Handle process{OpenProcess(kReadAccess | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, asked.id)};
    if (!process.value) return GetLastError() == ERROR_INVALID_PARAMETER ? Ending::Gone : Ending::Failed;
    // Read through the very handle that ends it: the id cannot pass to another process between.
    const RunningProcess now = Read(process.value, asked.id, ThisUser().get());
    if (now.started != asked.started) return Ending::Gone;
    if (WaitForSingleObject(process.value, 0) == WAIT_OBJECT_0) return Ending::Gone;
    if (!stillTied(now)) return Ending::Changed;
    if (!TerminateProcess(process.value, 1) && WaitForSingleObject(process.value, 0) != WAIT_OBJECT_0)
        return Ending::Failed;
    return WaitForSingleObject(process.value, kEndWaitMs) == WAIT_OBJECT_0 ? Ending::Ended : Ending::Failed;
}

}  // namespace zorvel::pcsource
