// A zorvel.exe whose picture was damaged (a broken download, a disk error): it says so in its error
// box and ends, instead of showing a window with a hole in it.

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::testing {
namespace {

// A copy of the program whose `picture` holds only the first bytes of its PNG, in every language.
std::wstring CopyWithPictureCutShort(const wchar_t* picture) {
    const std::wstring copy = MakeScratchFolder(L"damaged-picture") + L"\\zorvel.exe";
    const std::wstring original = WinePathOfUnixPath(programPath);
    if (!CopyFileW(original.c_str(), copy.c_str(), FALSE)) throw std::runtime_error("cannot copy the program");
    HMODULE module = LoadLibraryExW(original.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HRSRC found = module ? FindResourceExW(module, L"PNG", picture, MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)) : nullptr;
    const void* bytes = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (!bytes) throw std::runtime_error("no picture " + Narrow(picture) + " in the program");
    const std::string head(static_cast<const char*>(bytes), 300);
    FreeLibrary(module);

    HANDLE update = BeginUpdateResourceW(copy.c_str(), FALSE);
    if (!update) throw std::runtime_error("cannot change the copy's resources");
    for (const WORD language : {MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)})
        UpdateResourceW(update, L"PNG", picture, language, const_cast<char*>(head.data()), static_cast<DWORD>(head.size()));
    if (!EndUpdateResourceW(update, FALSE)) throw std::runtime_error("cannot write the copy's resources");
    return copy;
}

struct Window {
    HWND handle = nullptr;
    std::wstring className;
};

// The first visible top-level window of a process.
Window VisibleWindowOf(DWORD processId) {
    Window found;
    std::pair<DWORD, Window*> search{processId, &found};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& [processId, found] = *reinterpret_cast<std::pair<DWORD, Window*>*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != processId || !IsWindowVisible(window)) return TRUE;
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            *found = {window, name};
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

TEST(DamagedPicture, IsToldInTheErrorBoxAndTheProgramEnds) {
    const std::wstring copy = CopyWithPictureCutShort(resources::Credits);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + copy + L"\"";
    ASSERT_TRUE(CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));

    Window shown;
    ProgramDriver::WaitUntil([&] { return (shown = VisibleWindowOf(process.dwProcessId)).handle != nullptr; }, 30s);
    EXPECT_EQ(shown.className, L"#32770") << "the first window the user sees is the error box";
    wchar_t text[256] = {};
    GetDlgItemTextW(shown.handle, 0xFFFF, text, 256);
    EXPECT_EQ(Narrow(text), "Picture CREDITS is not valid.");
    PostMessageW(shown.handle, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

    const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 99);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_TRUE(ended) << "the program went on without its picture";
    EXPECT_EQ(exitCode, 1u);
}

}  // namespace
}  // namespace zorvel::testing
