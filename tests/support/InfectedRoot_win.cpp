#include "tests/support/InfectedRoot_win.h"

#include <windows.h>

#include <cstdio>

#include "core/Exception.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::testing {
namespace {

constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::wstring RootOf(char letter) { return L"\\\\?\\" + std::wstring(1, static_cast<wchar_t>(letter)) + L":\\"; }

bool IsShortcutIndex(int index) { return index % 10 == 0; }

}  // namespace

std::string InfectedRoot::EntryName(int index) const {
    char name[32];
    if (IsShortcutIndex(index)) {
        std::snprintf(name, sizeof name, "link%05d.lnk", index);
    } else {
        std::snprintf(name, sizeof name, "file%05d.%.8s", index, fileExtension);
    }
    return name;
}

void InfectedRoot::Fill() const {
    Clear();
    // Every name as a file first; those of the shortcuts' indexes (the ones ending in 0) go again.
    const std::string last = std::to_string(entries - 1);
    const std::string extension = std::string(fileExtension).substr(0, 8);
    RunUnixCommand("cd '" + UnixFolderOfDrive(letter) + "' && seq -f file%05g." + extension + " 0 " + last +
                   " | xargs touch && rm -f file????0." + extension + " && seq -f link%05g.lnk 0 10 " + last +
                   " | xargs touch");
    Refill();
}

void InfectedRoot::Clear() const {
    RunUnixCommand("find '" + UnixFolderOfDrive(letter) + "' -mindepth 1 -delete");
}

void InfectedRoot::Refill() const {
    for (int i = 0; i < entries; ++i) {
        const std::string name = EntryName(i);
        const std::wstring path = RootOf(letter) + std::wstring(name.begin(), name.end());
        const DWORD attributes = IsShortcutIndex(i) ? FILE_ATTRIBUTE_NORMAL : kHiddenSystem;
        if (!IsShortcutIndex(i) && SetFileAttributesW(path.c_str(), attributes)) continue;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (IsShortcutIndex(i) && GetLastError() == ERROR_FILE_EXISTS) continue;
            throw Exception("cannot create " + name + " on drive " + std::string(1, letter));
        }
        CloseHandle(file);
    }
}

void InfectedRoot::VerifyRestored() const {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW((RootOf(letter) + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, 0);
    int found = 0;
    int wrong = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ++found;
            const std::wstring name = data.cFileName;
            if (name.ends_with(L".lnk") || (data.dwFileAttributes & kHiddenSystem) != 0) ++wrong;
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    if (found != Survivors() || wrong != 0) {
        throw Exception("the root was not restored: " + std::to_string(found) + " entries left, " +
                        std::to_string(wrong) + " of them wrong");
    }
}

void BareRecovery(char letter) {
    const std::wstring root = RootOf(letter);
    WIN32_FIND_DATAW data;
    // One wide search deleting the shortcuts, then one resetting every entry left.
    for (const bool shortcutPass : {true, false}) {
        HANDLE search = FindFirstFileExW((root + (shortcutPass ? L"*.lnk" : L"*")).c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring path = root + data.cFileName;
            if (shortcutPass) {
                DeleteFileW(path.c_str());
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            }
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
}

}  // namespace zorvel::testing
