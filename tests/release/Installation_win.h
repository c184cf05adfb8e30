#pragma once

// What the per-user setup leaves on the system, read back the way Windows itself reads it: the
// install folder, the Start-menu shortcut, the user's Run and Uninstall registry values, and the
// running copies of the program.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zorvel::testing {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValue[] = L"Zorvel";
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zorvel";

std::wstring InstallFolder();  // %LOCALAPPDATA%\Programs\Zorvel
std::wstring InstalledProgram();  // ...\zorvel.exe
std::wstring InstalledUninstaller();  // ...\uninstall.exe
// The setup speaks the session's language: Russian on a Russian Windows, English on every other.
bool RussianSession();
// The program's name as the setup gives it in this session's language: "Зорвель" or "Zorvel".
std::wstring ProductName();
std::wstring StartMenuShortcut();  // the user's Start-menu Programs\<ProductName()>.lnk
std::wstring OtherLanguagesShortcut();  // the same under the other language's name

// A REG_SZ (of no other type) or REG_DWORD value under HKEY_CURRENT_USER; nullopt when missing.
std::optional<std::wstring> UserString(const wchar_t* key, const wchar_t* value);
std::optional<DWORD> UserDword(const wchar_t* key, const wchar_t* value);
bool UserKeyExists(const wchar_t* key);

// The path a shortcut file points to; empty when it cannot be read.
std::wstring ShortcutTarget(const std::wstring& linkPath);
// "a.b.c.d" from the fixed part of an executable's version record; empty when it has none.
std::wstring VersionRecordText(const std::wstring& exePath);
// Names in a folder, sorted, without "." and ".."; empty when the folder is missing.
std::vector<std::wstring> FolderNames(const std::wstring& folder);

// The processes running a zorvel.exe, wherever it lies. A copy that a setup program starts is
// among them as soon as the setup ends, before its window shows.
std::vector<DWORD> RunningCopies();

// Kills every running copy and removes all an install may have left, for the next test.
void RemoveEverythingInstalled();

}  // namespace zorvel::testing
