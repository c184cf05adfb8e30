#include "pcsource/StartupChanges_win.h"

#include <windows.h>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "pcsource/ScheduledTasks_win.h"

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

// Whether the value still holds what was judged: one changed since is not the one the user allowed.
bool ValueIsAsJudged(HKEY key, const StartupEntry& entry) {
    const std::wstring name = Widen(entry.name);
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != entry.valueType ||
        bytes > (entry.data.size() + 1) * 2 * sizeof(wchar_t)) {
        return false;
    }
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS)
        return false;
    data.resize(bytes / sizeof(wchar_t));
    while (!data.empty() && data.back() == L'\0') data.pop_back();
    return Narrow(data) == entry.data;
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
