#include "pcsource/StartupPlaces_win.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "cure/ProgramList.h"
#include "cure/ShellLink.h"
#include "pcsource/StartedFiles.h"

namespace zorvel::pcsource {
namespace {

constexpr DWORD kMaxValuesPerKey = 256;
constexpr size_t kMaxStartupFiles = 256;
constexpr DWORD kMaxValueNameChars = 16383;  // the registry's own limit for a value's name

}  // namespace

std::wstring Expanded(const std::wstring& text) {
    std::wstring expanded(kMaxCommandLineBytes + 1, L'\0');
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    if (needed == 0 || needed > expanded.size()) return {};
    expanded.resize(needed - 1);
    return expanded;
}

namespace {

void ReadRunKey(HKEY hive, const char* hiveName, const char* keyName, std::vector<StartupEntry>& entries) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, Widen(keyName).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
    std::wstring name(kMaxValueNameChars + 1, L'\0');
    // Data past a command line's length cannot start anything as one: such a value is not read.
    std::wstring data(kMaxCommandLineBytes + 1, L'\0');
    for (DWORD index = 0; index < kMaxValuesPerKey; ++index) {
        DWORD nameChars = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name.data(), &nameChars, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        std::wstring text(data.data(), dataBytes / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        StartupEntry entry;
        entry.kind = StartupEntry::Kind::RunValue;
        entry.hive = hiveName;
        entry.key = keyName;
        entry.name = Narrow(std::wstring_view(name.data(), nameChars));
        entry.valueType = type;
        entry.data = Narrow(text);
        // The shell expands a plain text value's variables too.
        entry.command = Narrow(Expanded(text));
        entries.push_back(std::move(entry));
    }
    RegCloseKey(key);
}

// Load and Run of the Windows key: the shell starts each program the value lists, at every log-on,
// on every version of Windows.
void ReadProgramListValue(const char* keyName, const char* valueName, std::vector<StartupEntry>& entries) {
    std::wstring data(kMaxCommandLineBytes + 1, L'\0');
    DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, Widen(keyName).c_str(), Widen(valueName).c_str(),
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, data.data(), &dataBytes) != ERROR_SUCCESS)
        return;
    std::wstring text(data.data(), dataBytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    const std::string list = Narrow(text);
    size_t listed = 0;
    for (const std::string_view program : cure::ListedPrograms(list)) {
        if (++listed > kMaxStartedFiles) break;
        StartupEntry entry;
        entry.kind = StartupEntry::Kind::RunValue;
        entry.hive = "HKCU";
        entry.key = keyName;
        entry.name = valueName;
        entry.valueType = type;
        entry.data = list;
        entry.part = program;
        entry.command = Narrow(Expanded(Widen(program)));
        entries.push_back(std::move(entry));
    }
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = Narrow(path);
    CoTaskMemFree(path);
    return folder;
}

// The file's bytes when it is small enough to be a shortcut; nullopt otherwise.
std::optional<std::string> ShortcutSizedBytes(const std::wstring& path, uint64_t size) {
    if (size > cure::kMaxShellLinkBytes) return std::nullopt;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    DWORD got = 0;
    const bool read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    if (!read) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

void ReadStartupFolder(const std::string& folder, bool machineWide, std::vector<StartupEntry>& entries) {
    if (folder.empty()) return;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(ExtendedPath(folder + "\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    size_t files = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (++files > kMaxStartupFiles) break;
        StartupEntry entry;
        entry.kind = StartupEntry::Kind::StartupFile;
        entry.name = folder + "\\" + Narrow(found.cFileName);
        entry.machineWide = machineWide;
        const uint64_t size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        if (const std::optional<std::string> bytes = ShortcutSizedBytes(ExtendedPath(entry.name), size)) {
            if (const std::optional<cure::ShellLink> link = cure::ReadShellLink(*bytes)) {
                entry.command = CommandOfShortcut(
                    *link, [](const std::string& path) { return Narrow(Expanded(Widen(path))); });
            }
        }
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::vector<StartupEntry> ReadStartupEntries() {
    std::vector<StartupEntry> entries;
    constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    constexpr const char* kRun32 = "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
    constexpr const char* kRunOnce32 = "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    ReadRunKey(HKEY_CURRENT_USER, "HKCU", kRun, entries);
    ReadRunKey(HKEY_CURRENT_USER, "HKCU", kRunOnce, entries);
    ReadRunKey(HKEY_LOCAL_MACHINE, "HKLM", kRun, entries);
    ReadRunKey(HKEY_LOCAL_MACHINE, "HKLM", kRunOnce, entries);
    // What a 32-bit program writes to the machine's keys lands here on 64-bit Windows, and is
    // started at log-on all the same. The user's keys are one for both.
    ReadRunKey(HKEY_LOCAL_MACHINE, "HKLM", kRun32, entries);
    ReadRunKey(HKEY_LOCAL_MACHINE, "HKLM", kRunOnce32, entries);
    // The policy's Run key: meant for an administrator's programs, used by worms because few look there.
    constexpr const char* kPolicyRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
    constexpr const char* kPolicyRun32 =
        "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
    ReadRunKey(HKEY_CURRENT_USER, "HKCU", kPolicyRun, entries);
    ReadRunKey(HKEY_LOCAL_MACHINE, "HKLM", kPolicyRun, entries);
    ReadRunKey(HKEY_LOCAL_MACHINE, "HKLM", kPolicyRun32, entries);
    constexpr const char* kWindows = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    ReadProgramListValue(kWindows, "Load", entries);
    ReadProgramListValue(kWindows, "Run", entries);
    ReadStartupFolder(KnownFolder(FOLDERID_Startup), false, entries);
    ReadStartupFolder(KnownFolder(FOLDERID_CommonStartup), true, entries);
    return entries;
}

}  // namespace zorvel::pcsource
