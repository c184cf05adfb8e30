#include "tests/support/StartupValues_win.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "core/Utf16.h"

namespace zorvel::testing {

std::string KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = Narrow(path);
    CoTaskMemFree(path);
    return folder;
}

void SetRunValue(const std::string& name, const std::string& data, HKEY hive, const wchar_t* keyName) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(hive, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
    const std::wstring wide = Widen(data);
    RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::optional<std::string> RunValue(const std::string& name, HKEY hive, const wchar_t* keyName) {
    wchar_t data[4096];
    DWORD bytes = sizeof data;
    if (RegGetValueW(hive, keyName, Widen(name).c_str(), RRF_RT_REG_SZ, nullptr, data, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return Narrow(data);
}

void DeleteRunValue(const std::string& name, HKEY hive, const wchar_t* keyName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, keyName, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, Widen(name).c_str());
    RegCloseKey(key);
}

}  // namespace zorvel::testing
