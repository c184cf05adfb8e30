#pragma once

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>

namespace zorvel::testing {

// The current user's Run key, where the virus starts itself at every log-on.
inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A folder of the Wine session's user (AppData, Startup); empty when the system will not say.
std::string KnownFolder(REFKNOWNFOLDERID id);

// A value of the current user's Run key, or of another start-up key when given. Tests share the
// session's prefix: each deletes what it set.
void SetRunValue(const std::string& name, const std::string& data, HKEY hive = HKEY_CURRENT_USER,
                 const wchar_t* keyName = kRunKey);
std::optional<std::string> RunValue(const std::string& name, HKEY hive = HKEY_CURRENT_USER,
                                    const wchar_t* keyName = kRunKey);
void DeleteRunValue(const std::string& name, HKEY hive = HKEY_CURRENT_USER, const wchar_t* keyName = kRunKey);

}  // namespace zorvel::testing
