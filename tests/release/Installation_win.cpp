#include "tests/release/Installation_win.h"

#include "tests/release/Processes_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace zorvel::testing {
namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) throw std::runtime_error("no known folder");
    std::wstring result = path;
    CoTaskMemFree(path);
    return result;
}

}  // namespace

std::wstring InstallFolder() { return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Zorvel"; }
std::wstring InstalledProgram() { return InstallFolder() + L"\\zorvel.exe"; }
std::wstring InstalledUninstaller() { return InstallFolder() + L"\\uninstall.exe"; }
bool RussianSession() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN; }
std::wstring ProductName() { return RussianSession() ? L"Зорвель" : L"Zorvel"; }
std::wstring StartMenuShortcut() { return KnownFolder(FOLDERID_Programs) + L"\\" + ProductName() + L".lnk"; }
std::wstring OtherLanguagesShortcut() {
    return KnownFolder(FOLDERID_Programs) + (RussianSession() ? L"\\Zorvel.lnk" : L"\\Зорвель.lnk");
}

std::optional<std::wstring> UserString(const wchar_t* key, const wchar_t* value) {
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

std::optional<DWORD> UserDword(const wchar_t* key, const wchar_t* value) {
    DWORD data = 0;
    DWORD bytes = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_DWORD, nullptr, &data, &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return data;
}

bool UserKeyExists(const wchar_t* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

std::wstring ShortcutTarget(const std::wstring& linkPath) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring target;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t path[MAX_PATH] = {};
            if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ)) &&
                link->GetPath(path, MAX_PATH, nullptr, 0) == S_OK) {
                target = path;
            }
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return target;
}

std::wstring VersionRecordText(const std::wstring& exePath) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exePath.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<BYTE> record(size);
    if (!GetFileVersionInfoW(exePath.c_str(), 0, size, record.data())) return {};
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return {};
    return std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(fixed->dwFileVersionLS));
}

std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<DWORD> RunningCopies() {
    std::vector<DWORD> copies;
    for (const ProcessEntry& process : Processes()) {
        if (lstrcmpiW(process.exeName.c_str(), L"zorvel.exe") == 0) copies.push_back(process.id);
    }
    return copies;
}

void RemoveEverythingInstalled() {
    for (DWORD processId : RunningCopies()) {
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)) {
            TerminateProcess(process, 99);
            WaitForSingleObject(process, 30000);  // gone for good: its program file is replaced next
            CloseHandle(process);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(InstallFolder(), ignored);
    DeleteFileW(StartMenuShortcut().c_str());
    DeleteFileW(OtherLanguagesShortcut().c_str());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
    RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
}

}  // namespace zorvel::testing
