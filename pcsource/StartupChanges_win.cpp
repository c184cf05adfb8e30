#include "pcsource/StartupChanges_win.h"

#include <windows.h>

#include <optional>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "cure/ProgramList.h"
#include "pcsource/ScheduledTasks_win.h"
#include "pcsource/StartedFiles.h"

namespace zorvel::pcsource {
namespace {

HKEY HiveOf(const StartupEntry& entry) { return entry.hive == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

class RegistryKey {
public:
    RegistryKey(const StartupEntry& entry, REGSAM access)
        : status_(RegOpenKeyExW(HiveOf(entry), Widen(entry.key).c_str(), 0, access, &key_)) {}
    ~RegistryKey() {
        if (status_ == ERROR_SUCCESS) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    LONG Status() const { return status_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
    LONG status_;
};

// The value's text as it is now, when it is still of the type judged and no longer than `maxChars`.
std::optional<std::string> ValueNow(HKEY key, const StartupEntry& entry, size_t maxChars) {
    const std::wstring name = Widen(entry.name);
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != entry.valueType ||
        bytes > (maxChars + 1) * sizeof(wchar_t)) {
        return std::nullopt;
    }
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(bytes / sizeof(wchar_t));
    while (!data.empty() && data.back() == L'\0') data.pop_back();
    return Narrow(data);
}

// Whether the value still holds what was judged: one changed since is not the one the user allowed.
bool ValueIsAsJudged(HKEY key, const StartupEntry& entry) {
    return ValueNow(key, entry, (entry.data.size() + 1) * 2) == entry.data;
}

// A list's other programs are the user's: only the judged part leaves, from the list as it is now,
// which the user may have changed meanwhile around it.
bool RemovePart(HKEY key, const StartupEntry& entry, quarantine::QuarantineFolder& quarantine) {
    const std::optional<std::string> now = ValueNow(key, entry, kMaxCommandLineBytes);
    const std::optional<std::string> left = now ? cure::WithoutProgram(*now, entry.part) : std::nullopt;
    if (!left) return false;
    const std::wstring data = Widen(*left);
    return quarantine.RecordStartupValuePart(entry.hive, entry.key, entry.name, entry.valueType, entry.part) &&
           RegSetValueExW(key, Widen(entry.name).c_str(), 0, entry.valueType, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

void Win32StartupChanges::BeginTaking() { quarantine_.BeginRun('\0'); }

void Win32StartupChanges::EndTaking() { quarantine_.EndRun(); }

StartupChanges::Permission Win32StartupChanges::MayRemove(const StartupEntry& entry) {
    // The scheduler shows the user only the tasks it may read; whether one may be deleted is known
    // when it is, and a refused deletion leaves it.
    if (entry.kind == StartupEntry::Kind::ScheduledTask) return Permission::Granted;
    DWORD error = ERROR_SUCCESS;
    if (entry.kind == StartupEntry::Kind::RunValue) {
        error = static_cast<DWORD>(RegistryKey(entry, KEY_SET_VALUE).Status());
    } else {
        const HANDLE file = CreateFileW(ExtendedPath(entry.name).c_str(), DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) error = GetLastError();
        else CloseHandle(file);
    }
    if (error == ERROR_SUCCESS) return Permission::Granted;
    const bool machineWide = entry.hive == "HKLM" || entry.machineWide;
    return error == ERROR_ACCESS_DENIED && machineWide ? Permission::NeedsAdministrator : Permission::Refused;
}

bool Win32StartupChanges::QuarantineFile(const std::string& path, const std::string& namedBy) {
    return quarantine_.QuarantineFile(path, namedBy) == cure::QuarantineOutcome::Moved;
}

bool Win32StartupChanges::RemoveEntry(const StartupEntry& entry) {
    if (entry.kind == StartupEntry::Kind::ScheduledTask) {
        return DeleteScheduledTask(entry, [&](const std::string& xml) {
            return quarantine_.RecordScheduledTask(entry.name, xml) && quarantine_.EndRun();
        });
    }
    if (entry.kind == StartupEntry::Kind::RunValue) {
        RegistryKey key(entry, KEY_QUERY_VALUE | KEY_SET_VALUE);
        if (!entry.part.empty()) return key.Status() == ERROR_SUCCESS && RemovePart(key.Get(), entry, quarantine_);
        return key.Status() == ERROR_SUCCESS && ValueIsAsJudged(key.Get(), entry) &&
               quarantine_.RecordStartupValue(entry.hive, entry.key, entry.name, entry.valueType, entry.data) &&
               RegDeleteValueW(key.Get(), Widen(entry.name).c_str()) == ERROR_SUCCESS;
    }
    // On the disk, record line and all, before the shortcut goes: a PC's shortcut is not batched.
    if (!quarantine_.KeepShortcut(entry.name, 0) || !quarantine_.EndRun()) return false;
    const std::wstring path = ExtendedPath(entry.name);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path.c_str());
}

}  // namespace zorvel::pcsource
