// The real zorvel.exe as a modern Windows program: the manifest in its resources, names for screen
// readers on its picture buttons, and its windows on a display scaled to 150 % (144 DPI).

#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "forms/Font.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/Screen_win.h"

namespace zorvel::testing {
namespace {

RECT Rect(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// A child window's place in its parent's client area.
RECT PlaceInParent(HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

RECT ClientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

// The manifest the system reads before the program starts (RT_MANIFEST, id 1), as stored.
std::string ManifestOf(const std::wstring& exe) {
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return {};
    std::string text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(module, found))
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

// Runs of blanks and line breaks as one blank, so that the entries read as they would be written
// on one line.
std::string OneLine(const std::string& xml) {
    std::string line;
    for (const char c : xml) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (line.empty() || line.back() == ' ')) continue;
        line += blank ? ' ' : c;
    }
    return line;
}

TEST(Manifest, AsksForModernControlsItsOwnScalingLongPathsAndNoAdministrator) {
    const std::string manifest = OneLine(ManifestOf(WinePathOfUnixPath(programPath)));
    ASSERT_FALSE(manifest.empty()) << "no manifest in the program's resources";
    struct Entry {
        const char* what;
        const char* text;
    };
    static const Entry entries[] = {
        {"Common Controls 6",
         R"(<dependentAssembly> <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" )"
         R"(version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>)"},
        {"Windows 7", R"(<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>)"},
        {"Windows 8", R"(<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>)"},
        {"Windows 8.1", R"(<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>)"},
        {"Windows 10 and 11", R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"},
        {"per-monitor scaling, older systems",
         R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)"},
        {"per-monitor scaling v2",
         R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>)"},
        {"long paths", R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>)"},
        {"the user's own rights", R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"},
    };
    for (const Entry& entry : entries)
        EXPECT_NE(manifest.find(entry.text), std::string::npos) << entry.what << " missing from:\n" << manifest;
}

// The program, with the pointer out of the way.
class DisplayTest : public ::testing::Test {
protected:
    void StartProgram(const std::string& windowIni = {}) {
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::wstring folder = MakeScratchFolder(Widen(info->name()));
        if (!windowIni.empty()) WriteFileBytes(folder + L"\\window.ini", windowIni);
        program_ = std::make_unique<ProgramDriver>(WinePathOfUnixPath(programPath), folder);
        main_ = program_->MainWindow();
        ASSERT_NE(main_, nullptr);
    }
    // The prompt, shown by an arrival with Automatic mode off.
    HWND ShowPrompt() {
        program_->SetAutomaticMode(false);
        program_->Arrive('E').get();
        HWND prompt = program_->Prompt();
        return ProgramDriver::IsVisible(prompt) ? prompt : nullptr;
    }
    HWND OpenQuarantineWindow() {
        auto menuDone = program_->SendAsync(program_->TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
        HWND menu = program_->WaitForPopupMenu();
        if (!menu) return nullptr;
        program_->ChoosePopupItem(menu, 1);  // "карантин"
        menuDone.get();
        HWND window = nullptr;
        ProgramDriver::WaitUntil([&] {
            window = program_->FindTopLevel(L"TQuarantineForm");
            return ProgramDriver::IsVisible(window);
        });
        return window;
    }

    std::unique_ptr<ProgramDriver> program_;
    HWND main_ = nullptr;
};

// The program's modules: Windows gave it the version 6 common controls its manifest asks for.
TEST_F(DisplayTest, TheSystemGivesTheProgramTheCommonControlsOfVersion6) {
    StartProgram();
    HMODULE modules[512];
    DWORD bytes = 0;
    ASSERT_TRUE(EnumProcessModules(program_->ProcessHandle(), modules, sizeof modules, &bytes));
    std::vector<std::wstring> comctl;
    for (DWORD i = 0; i < std::min<DWORD>(bytes / sizeof(HMODULE), 512); ++i) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameExW(program_->ProcessHandle(), modules[i], path, MAX_PATH);
        std::wstring lower = path;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
        if (lower.ends_with(L"\\comctl32.dll")) comctl.push_back(lower);
    }
    ASSERT_EQ(comctl.size(), 1u);
    EXPECT_NE(comctl[0].find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << Narrow(comctl[0]);
}

// What a screen reader finds on the picture buttons: a push button of the system's class over
// each, named in the program's words, read from this process through the system's accessibility
// support. The check box stays the main window's first button and keeps its own (empty) name.
TEST_F(DisplayTest, EveryPictureButtonHasANameForScreenReaders) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    StartProgram();
    HWND prompt = ShowPrompt();
    ASSERT_NE(prompt, nullptr);
    struct Named {
        const char* name;
        HWND window;
        RECT place;
    };
    const Named buttons[] = {
        {"Проверить", main_, Rect(35, 48, 66, 22)},
        {"Информация", main_, Rect(28, 112, 73, 65)},
        {"Скрыть", main_, Rect(520, 3, 41, 16)},
        {"Проверить", prompt, Rect(72, 56, 67, 23)},
    };
    for (const Named& button : buttons) {
        SCOPED_TRACE(button.name);
        HWND standIn = FindWindowExW(button.window, nullptr, L"Button", Widen(button.name).c_str());
        ASSERT_NE(standIn, nullptr);
        EXPECT_TRUE(IsWindowVisible(standIn));
        EXPECT_FALSE(GetWindowLongPtrW(standIn, GWL_STYLE) & WS_TABSTOP) << "the keyboard never lands on it";
        const RECT place = PlaceInParent(standIn);
        EXPECT_TRUE(EqualRect(&place, &button.place)) << Describe(place);

        // By the header's interface id: the one this toolchain's libraries link in is another.
        IAccessible* accessible = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(standIn, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&accessible)),
                  S_OK);
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
        EXPECT_EQ(Narrow(name ? std::wstring(name, SysStringLen(name)) : std::wstring()), button.name);
        SysFreeString(name);
        accessible->Release();
    }
    HWND checkBox = program_->CheckBox();
    EXPECT_EQ(GetWindowLongPtrW(checkBox, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(GetWindowTextLengthW(checkBox), 0);
    CoUninitialize();
}

// A reader presses a button through its default action (the button's click): the picture button
// does what a click on it does.
TEST_F(DisplayTest, AReadersPressOnANamedButtonClicksThePictureButton) {
    StartProgram();
    HWND info = FindWindowExW(main_, nullptr, L"Button", L"Информация");
    ASSERT_NE(info, nullptr);
    program_->SendAsync(info, BM_CLICK, 0, 0).get();
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return ProgramDriver::IsVisible(program_->Info()); }));
    HWND hide = FindWindowExW(main_, nullptr, L"Button", L"Скрыть");
    ASSERT_NE(hide, nullptr);
    program_->SendAsync(hide, BM_CLICK, 0, 0).get();
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return !ProgramDriver::IsVisible(main_); }));
}

// The display density for programs started from now on (Wine reads it at each program's start);
// the former setting comes back afterwards.
class DisplayDensity {
public:
    explicit DisplayDensity(DWORD dpi) {
        DWORD size = sizeof former_;
        had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &former_, &size) ==
               ERROR_SUCCESS;
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
    }
    ~DisplayDensity() {
        if (had_)
            RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &former_, sizeof former_);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
    DisplayDensity(const DisplayDensity&) = delete;
    DisplayDensity& operator=(const DisplayDensity&) = delete;

private:
    static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
    DWORD former_ = 96;
    bool had_ = false;
};

// The columns where text ink (dark) shows in an area, first and last; {-1, -1} for none.
std::pair<int, int> InkColumns(const Pixels& seen, const RECT& area) {
    std::pair<int, int> columns{-1, -1};
    for (int x = area.left; x < area.right; ++x)
        for (int y = area.top; y < area.bottom; ++y) {
            const Rgb p = seen.At(x, y);
            if ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) >= 3 * 128) continue;
            if (columns.first < 0) columns.first = x;
            columns.second = x;
        }
    return columns;
}

// The advance width of a text in the program's window font at a pixel height.
int TextWidth(const std::string& text, int height) {
    forms::TFont font;
    font.height = height;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, forms::FontHandle(font));
    const std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return size.cx;
}

// At 150 % every layout number is half as large again (to the nearest pixel, halves up): the
// windows' client areas, the controls' places, the fonts.
TEST_F(DisplayTest, At144DpiTheWindowsTheirControlsAndTheirTextAreHalfAsLargeAgain) {
    const DisplayDensity density(144);
    const std::string line = "E:\\Documents\\lecture notes.txt";
    StartProgram("[tools]\r\ncheck=0\r\n[files]\r\nfile1=" + line + "\r\n");
    const auto expectPlace = [](const char* what, const RECT& seen, const RECT& expected) {
        EXPECT_TRUE(EqualRect(&seen, &expected)) << what << ": " << Describe(seen) << ", not " << Describe(expected);
    };

    // The main window: 565x284 -> 848x426, and what lies in it.
    expectPlace("main window", ClientOf(main_), Rect(0, 0, 848, 426));
    RECT frame{};
    GetWindowRect(main_, &frame);
    EXPECT_EQ(frame.right - frame.left, 848) << "borderless: the window is its client area";
    expectPlace("Device log", PlaceInParent(program_->ListBox(0)), Rect(168, 48, 314, 360));
    expectPlace("Files list", PlaceInParent(program_->ListBox(1)), Rect(504, 48, 314, 360));
    expectPlace("check box", PlaceInParent(program_->CheckBox()), Rect(9, 120, 23, 23));
    expectPlace("check button", PlaceInParent(FindWindowExW(main_, nullptr, L"Button", L"Проверить")),
                Rect(53, 72, 99, 33));
    expectPlace("hide button", PlaceInParent(FindWindowExW(main_, nullptr, L"Button", L"Скрыть")),
                Rect(780, 5, 62, 24));
    // The list's lines in the window font at 17 pixels instead of 11, on lines of 13 pixels and more.
    EXPECT_GE(SendMessageW(program_->ListBox(1), LB_GETITEMHEIGHT, 0, 0), 19);
    const RECT firstLine = Rect(504 + 2, 48 + 2, 250, 18);
    const int wide = TextWidth(line, 17);
    const int narrow = TextWidth(line, 11);
    ASSERT_GT(wide, narrow * 14 / 10);
    Pixels shot;
    std::pair<int, int> ink;
    ProgramDriver::WaitUntil([&] {
        shot = CaptureClient(main_);
        ink = InkColumns(shot, firstLine);
        return ink.first >= 0 && std::abs(ink.second - ink.first + 1 - wide) <= 3;
    });
    EXPECT_LE(std::abs(ink.second - ink.first + 1 - wide), 3)
        << "the line's ink is " << ink.second - ink.first + 1 << " pixels wide; the text is " << wide
        << " at 17 pixels, " << narrow << " at 11; " << SaveForLooking(shot, "main-window-144dpi");

    // The prompt: 215x97 -> 323x146, its button at 72,56 67x23 -> 108,84 101x35.
    HWND prompt = ShowPrompt();
    ASSERT_NE(prompt, nullptr);
    expectPlace("prompt", ClientOf(prompt), Rect(0, 0, 323, 146));
    expectPlace("prompt's button", PlaceInParent(FindWindowExW(prompt, nullptr, L"Button", L"Проверить")),
                Rect(108, 84, 101, 35));

    // The quarantine window: 780x500 -> 1170x750 where the screen has room, and never larger than
    // the screen's work area; its controls laid out from the 8-pixel margin, 12 at this scale.
    HWND quarantine = OpenQuarantineWindow();
    ASSERT_NE(quarantine, nullptr);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer{};
    GetWindowRect(quarantine, &outer);
    const RECT client = ClientOf(quarantine);
    if (work.right - work.left >= 1170 + 40 && work.bottom - work.top >= 750 + 60) {
        expectPlace("quarantine window", client, Rect(0, 0, 1170, 750));
    } else {
        EXPECT_LE(outer.right - outer.left, work.right - work.left) << "wider than the screen";
        EXPECT_LE(outer.bottom - outer.top, work.bottom - work.top) << "taller than the screen";
    }
    HWND list = FindWindowExW(quarantine, nullptr, L"SysListView32", nullptr);
    const RECT listPlace = PlaceInParent(list);
    EXPECT_EQ(listPlace.left, 12);
    EXPECT_EQ(listPlace.top, 41) << "below the 13-pixel line and the gaps: 27 -> 40.5";
    HWND restore = FindWindowExW(quarantine, nullptr, L"Button", L"Вернуть");
    HWND restoreTo = FindWindowExW(quarantine, nullptr, L"Button", L"Вернуть в папку…");
    ASSERT_TRUE(restore && restoreTo);
    EXPECT_EQ(PlaceInParent(restore).left, 12);
    EXPECT_EQ(PlaceInParent(restore).right, 177) << "110 wide from 8: 118 -> 177";
    EXPECT_EQ(PlaceInParent(restoreTo).left, 186) << "after a 6-pixel gap: 124 -> 186";
    const int buttonHeight = PlaceInParent(restore).bottom - PlaceInParent(restore).top;
    EXPECT_TRUE(buttonHeight == 37 || buttonHeight == 38) << buttonHeight << " for 25";
}

}  // namespace
}  // namespace zorvel::testing
