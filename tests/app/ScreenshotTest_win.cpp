// What the real zorvel.exe shows on the screen under Wine, checked pixel by pixel at known places
// against its own pictures and against classic frames as this system draws them.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TimeText.h"
#include "core/TimeText_win.h"
#include "core/Utf16.h"
#include "forms/Font.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/Screen_win.h"
#include "tests/support/ShellLinkFile_win.h"
#include "tests/support/UserInput_win.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::testing {
namespace {

RECT Rect(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// The program's own pictures, read from the exe under test.
struct Pictures {
    Pixels mainBackground;
    Pixels promptBackground;
    Pixels checkButton;
    Pixels infoButton;
    Pixels hideButton;
    Pixels credits;
};

// Draws `picture` into `target` through `place`, its top-left at `origin` relative to the place,
// cut at the place's edges; with `leaveOutKey`, pixels of the bottom-left pixel's colour are skipped.
void PutPicture(Pixels& target, const RECT& place, const Pixels& picture, POINT origin, bool leaveOutKey) {
    const Rgb key = picture.At(0, picture.Height() - 1);
    for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) {
            const int px = x - place.left - origin.x;
            const int py = y - place.top - origin.y;
            if (!picture.Contains(px, py) || !target.Contains(x, y)) continue;
            if (leaveOutKey && picture.At(px, py) == key) continue;
            target.Set(x, y, picture.At(px, py));
        }
    }
}

void PutPixels(Pixels& target, int left, int top, const Pixels& source) {
    PutPicture(target, Rect(left, top, source.Width(), source.Height()), source, {0, 0}, false);
}

void Fill(Pixels& target, const RECT& area, Rgb colour) {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (target.Contains(x, y)) target.Set(x, y, colour);
}

// The right-most column in an area where text ink (plain or smoothed) shows, or -1.
int InkRight(const Pixels& seen, const RECT& area) {
    for (int x = area.right - 1; x >= area.left; --x)
        for (int y = area.top; y < area.bottom; ++y)
            if ((seen.At(x, y) >> 16 & 0xFF) + (seen.At(x, y) >> 8 & 0xFF) + (seen.At(x, y) & 0xFF) < 3 * 128) return x;
    return -1;
}

// A picture button as it should look: the classic frame, the picture over it at its place (one
// pixel right and down when pressed) without its transparent colour.
struct PictureButton {
    const char* name;
    RECT bounds;      // in the window's client area
    POINT origin;     // the picture's top-left when released, relative to the button
    const Pixels* picture;

    int Width() const { return bounds.right - bounds.left; }
    int Height() const { return bounds.bottom - bounds.top; }
    POINT Centre() const { return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}; }
    Pixels Look(bool pressed) const {
        Pixels look = ButtonFrame(Width(), Height(), pressed);
        const POINT at{origin.x + (pressed ? 1 : 0), origin.y + (pressed ? 1 : 0)};
        PutPicture(look, Rect(0, 0, Width(), Height()), *picture, at, true);
        return look;
    }
};

// The window font as the program picks it, for the extent of a label's text.
struct TextMeasure {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, forms::FontHandle(forms::TFont{}));
    ~TextMeasure() {
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    int Width(const std::string& text) const {
        const std::wstring wide = Widen(text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return size.cx;
    }
    int LineHeight() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        return metrics.tmHeight;
    }
};

// Whether the designed face is here with its Cyrillic letters; then the layout's own label sizes hold.
bool DesignedFaceInstalled() { return forms::AvailableFace("MS Sans Serif") == L"MS Sans Serif"; }

// Text ink over a strip: the strip's colour darkened evenly toward the (black) window text, as plain
// or smoothed glyphs leave it. A neighbouring background shade is not ink.
bool IsInkOver(Rgb pixel, Rgb strip) {
    const double parts[3][2] = {{double(pixel >> 16 & 0xFF), double(strip >> 16 & 0xFF)},
                                {double(pixel >> 8 & 0xFF), double(strip >> 8 & 0xFF)},
                                {double(pixel & 0xFF), double(strip & 0xFF)}};
    const double k = parts[1][0] / parts[1][1];  // the green channel of these strips is never dark
    if (k > 0.95) return false;
    for (const auto& part : parts)
        if (std::abs(part[0] - part[1] * k) > 3.0) return false;
    return true;
}

// A label's opaque strip, checked on the screen: inside, only its colour and its text's ink (some
// of it near each end); on the one-pixel ring around it, the background picture again.
std::string StripProblems(const Pixels& client, const Pixels& background, const RECT& strip, Rgb colour) {
    std::string problems;
    int ink = 0;
    int inkLeft = 0;
    int inkRight = 0;
    for (int y = strip.top; y < strip.bottom; ++y) {
        for (int x = strip.left; x < strip.right; ++x) {
            const Rgb seen = client.At(x, y);
            if (seen == colour) continue;
            if (IsInkOver(seen, colour)) {
                ++ink;
                inkLeft += x < strip.left + 6;
                inkRight += x >= strip.right - 8;
                continue;
            }
            if (problems.size() < 400)
                problems += "  neither strip nor ink at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                            Hex(seen) + "\n";
        }
    }
    if (ink < 20) problems += "  hardly any text in the strip (" + std::to_string(ink) + " pixels)\n";
    if (inkLeft == 0) problems += "  no text at the strip's left end\n";
    if (inkRight == 0) problems += "  no text at the strip's right end: the strip is wider than its text\n";
    int ringDiffers = 0;
    std::string firstRing;
    for (int y = strip.top - 1; y <= strip.bottom; ++y) {
        for (int x = strip.left - 1; x <= strip.right; ++x) {
            const bool ring = y == strip.top - 1 || y == strip.bottom || x == strip.left - 1 || x == strip.right;
            if (!ring || !client.Contains(x, y)) continue;
            if (client.At(x, y) != background.At(x, y) && ringDiffers++ == 0)
                firstRing = std::to_string(x) + "," + std::to_string(y) + " shows " + Hex(client.At(x, y)) +
                            " over the picture's " + Hex(background.At(x, y));
        }
    }
    if (ringDiffers) problems += "  " + std::to_string(ringDiffers) + " pixels around the strip are not the picture, "
                                 "first " + firstRing + "\n";
    return problems;
}

// Client places of the main window's components, as laid out.
const RECT kClockZone = Rect(43, 16, 112 - 43, 20);  // the clock's strip grows to the right, up to the list
constexpr POINT kClockAt{43, 16};
constexpr POINT kLabel4At{24, 80};
const RECT kCheckBox = Rect(6, 80, 15, 15);
const RECT kDeviceLog = Rect(112, 32, 209, 240);
const RECT kFilesList = Rect(336, 32, 209, 240);
const Rgb kClockColour = 0xCBF2F5;
const Rgb kLabel4Colour = 0x98D8FE;
const Rgb kCheckBoxColour = 0xB3D5F2;
const Rgb kMainWindowBlue = 0x0000FF;

class ScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        exe_ = new std::wstring(WinePathOfUnixPath(programPath));
        pictures_ = new Pictures{ResourcePicture(*exe_, resources::MainBackground, Language::Russian),
                                 ResourcePicture(*exe_, resources::PromptBackground, Language::Russian),
                                 ResourcePicture(*exe_, resources::CheckButton, Language::Russian),
                                 ResourcePicture(*exe_, resources::InfoButton, Language::Russian),
                                 ResourcePicture(*exe_, resources::HideButton, Language::Russian),
                                 ResourcePicture(*exe_, resources::Credits, Language::Russian)};
    }
    static void TearDownTestSuite() {
        delete pictures_;
        delete exe_;
    }

    // With `windowIni`, the program finds that settings file beside it.
    void StartProgram(const std::string& windowIni = {}) {
        // The pointer out of the way, in a corner where no window of the program lies.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::wstring folder = MakeScratchFolder(Widen(info->name()));
        if (!windowIni.empty()) WriteFileBytes(folder + L"\\window.ini", windowIni);
        program_ = std::make_unique<ProgramDriver>(*exe_, folder);
        main_ = program_->MainWindow();
        // Clicks and keys sent before Wine has made the new window the foreground one go astray.
        ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return GetForegroundWindow() == main_; }))
            << "the main window never came to the front";
    }

    static const Pictures& Pics() { return *pictures_; }

    // The main window's three picture buttons and their pictures' places, as laid out.
    static std::vector<PictureButton> MainButtons() {
        return {{"Button1", Rect(35, 48, 66, 22), {0, 0}, &Pics().checkButton},
                {"SpeedButton1", Rect(28, 112, 73, 65), {-9, -16}, &Pics().infoButton},
                {"BitBtn1", Rect(520, 3, 41, 16), {0, -3}, &Pics().hideButton}};
    }
    static PictureButton PromptButton() { return {"prompt BitBtn1", Rect(72, 56, 67, 23), {0, -1}, &Pics().checkButton}; }

    // The main window as it must look with empty lists, all buttons released; the text strips and
    // the check box are checked on their own.
    static Pixels ExpectedMainWindow(int label4Width, int lineHeight) {
        Pixels expected = Pics().mainBackground;
        for (const PictureButton& button : MainButtons())
            PutPixels(expected, button.bounds.left, button.bounds.top, button.Look(false));
        PutPixels(expected, kDeviceLog.left, kDeviceLog.top, SunkenEdge(209, 240));
        PutPixels(expected, kFilesList.left, kFilesList.top, SunkenEdge(209, 240));
        Fill(expected, kClockZone, kAnyColour);
        Fill(expected, Rect(kLabel4At.x, kLabel4At.y, label4Width, lineHeight), kAnyColour);
        Fill(expected, kCheckBox, kAnyColour);
        return expected;
    }

    // Captures the window's client area until `settled` holds for it (the program paints, and Wine
    // shows it, a moment after a change), or the time is up; gives the last capture.
    static Pixels CaptureWhen(HWND window, const std::function<bool(const Pixels&)>& settled,
                              std::chrono::milliseconds timeout = 5s) {
        Pixels shot;
        ProgramDriver::WaitUntil(
            [&] {
                shot = CaptureClient(window);
                return settled(shot);
            },
            timeout);
        return shot;
    }

    static std::wstring* exe_;
    static Pictures* pictures_;
    std::unique_ptr<ProgramDriver> program_;
    HWND main_ = nullptr;
};

std::wstring* ScreenshotTest::exe_ = nullptr;
Pictures* ScreenshotTest::pictures_ = nullptr;

// The user's time format, changed for a test and put back afterwards. Wine's processes keep the
// regional values they have once read, so a change reaches only a program started after it.
class TimeFormatOverride {
public:
    TimeFormatOverride()
        : saved_{Read(LOCALE_STIMEFORMAT), Read(LOCALE_STIME), Read(LOCALE_S1159), Read(LOCALE_S2359)} {}
    ~TimeFormatOverride() {
        Set(saved_[0], saved_[2], saved_[3]);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, saved_[1].c_str());
    }
    TimeFormatOverride(const TimeFormatOverride&) = delete;
    TimeFormatOverride& operator=(const TimeFormatOverride&) = delete;

    // The separator follows the format.
    void Set(const std::wstring& format, const std::wstring& am, const std::wstring& pm) {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format.c_str());
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S1159, am.c_str());
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S2359, pm.c_str());
    }

private:
    static std::wstring Read(LCTYPE type) {
        wchar_t value[128] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, type, value, static_cast<int>(std::size(value)));
        return value;
    }
    std::wstring saved_[4];
};

// The clock's text now, as the program makes it from the user's format.
std::string ClockTextNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatTimeText(ReadUserTimeFormat(), now.wHour, now.wMinute, now.wSecond);
}

TEST_F(ScreenshotTest, MainWindowIsItsPictureWithTheComponentsAtTheirPlaces) {
    StartProgram();
    const TextMeasure text;
    const int lineHeight = text.LineHeight();
    const int label4Width = text.Width("Автоматический");
    if (DesignedFaceInstalled()) {
        EXPECT_EQ(lineHeight, 13);
        EXPECT_EQ(label4Width, 84) << "Label4 as laid out";
    }
    const Pixels expected = ExpectedMainWindow(label4Width, lineHeight);
    const RECT all = Rect(0, 0, 565, 284);
    const Pixels shot = CaptureWhen(main_, [&](const Pixels& seen) { return Differences(seen, 0, 0, expected, all).empty(); });

    // The background picture everywhere, the released picture buttons and the empty sunken lists
    // at their places: nothing of the window's blue, nor of the white headings on it, shows.
    EXPECT_EQ(Differences(shot, 0, 0, expected, all), "") << SaveForLooking(shot, "main-window");
    EXPECT_EQ(shot.Count(kMainWindowBlue), 0) << "the window's own colour shows";
    EXPECT_EQ(StripProblems(shot, Pics().mainBackground, Rect(kLabel4At.x, kLabel4At.y, label4Width, lineHeight),
                            kLabel4Colour),
              "")
        << "Label4's strip; " << SaveForLooking(shot, "main-window");

    // The windowed controls, by their windows.
    const auto placeOf = [&](HWND child) {
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    const auto sameRect = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; };
    EXPECT_TRUE(sameRect(placeOf(program_->ListBox(0)), kDeviceLog));
    EXPECT_TRUE(sameRect(placeOf(program_->ListBox(1)), kFilesList));
    EXPECT_TRUE(sameRect(placeOf(program_->CheckBox()), kCheckBox));
    for (int list = 0; list < 2; ++list) {
        const LONG_PTR style = GetWindowLongPtrW(program_->ListBox(list), GWL_STYLE);
        EXPECT_FALSE(style & (WS_HSCROLL | LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_DISABLENOSCROLL));
        EXPECT_TRUE(GetWindowLongPtrW(program_->ListBox(list), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    }

    // The check box: the box alone, on its own light blue, which shows around the box.
    const Pixels box = shot.Crop(kCheckBox.left, kCheckBox.top, 15, 15);
    EXPECT_GT(box.Count(kCheckBoxColour), 15) << SaveForLooking(box, "check-box");
    EXPECT_EQ(box.At(14, 0), kCheckBoxColour);
    EXPECT_EQ(box.At(14, 14), kCheckBoxColour);
}

// The clock starts as "00:00:00"; the first tick, a second later, gives it the time in the user's
// format, and its strip narrows or widens to that text.
TEST_F(ScreenshotTest, ClockStripCoversExactlyItsTextAsTheTextGrowsAndShrinks) {
    TimeFormatOverride userFormat;
    const TextMeasure text;
    const Pixels& background = Pics().mainBackground;
    const int startWidth = text.Width("00:00:00");
    if (DesignedFaceInstalled()) {
        EXPECT_EQ(startWidth, 42) << "Label3 as laid out";
    }

    const auto stripWidthSeen = [&](const std::string& step) {
        StartProgram();
        std::optional<int> width;
        std::string problems;
        const auto strip = [&](const std::string& caption) {
            return Rect(kClockAt.x, kClockAt.y, text.Width(caption), text.LineHeight());
        };
        const Pixels shot = CaptureWhen(main_, [&](const Pixels& seen) {
            // The text may change during the capture: either second's text will do.
            const std::string before = ClockTextNow();
            problems.clear();
            for (const std::string& caption : {before, ClockTextNow()}) {
                const std::string found = StripProblems(seen, background, strip(caption), kClockColour);
                if (found.empty()) {
                    width = text.Width(caption);
                    return true;
                }
                problems += "for \"" + caption + "\":\n" + found;
            }
            return false;
        });
        EXPECT_TRUE(width) << step << ": " << problems << SaveForLooking(shot, "clock");
        // Beside the strip, up to the list, the picture: nothing is left of the first text's strip.
        Pixels expected = background;
        if (width) Fill(expected, Rect(kClockAt.x, kClockAt.y, *width, text.LineHeight()), kAnyColour);
        EXPECT_EQ(Differences(shot, 0, 0, expected, kClockZone), "") << step;
        program_.reset();
        return width.value_or(0);
    };

    userFormat.Set(L"HHmmss", L"AM", L"PM");
    EXPECT_LT(stripWidthSeen("without separators"), startWidth) << "the strip narrows with its text";
    userFormat.Set(L"h:mm:ss tt", L"дп", L"пп");
    EXPECT_GT(stripWidthSeen("12-hour with a designator"), startWidth + 8) << "the strip widens to the right";
}

TEST_F(ScreenshotTest, PictureButtonsLookPressedOnlyWhileHeldOverThem) {
    StartProgram();
    const auto buttonSeen = [&](const PictureButton& button, bool pressed) {
        const Pixels look = button.Look(pressed);
        const RECT whole = Rect(0, 0, button.Width(), button.Height());
        const Pixels shot = CaptureWhen(main_, [&](const Pixels& seen) {
            return Differences(seen, button.bounds.left, button.bounds.top, look, whole).empty();
        });
        const std::string differences = Differences(shot, button.bounds.left, button.bounds.top, look, whole);
        if (differences.empty()) return differences;
        return differences + SaveForLooking(shot, std::string(button.name) + (pressed ? "-pressed" : "-released"));
    };
    const auto send = [&](UINT message, WPARAM keys, POINT at) {
        program_->SendAsync(main_, message, keys, MAKELPARAM(at.x, at.y)).get();
    };

    for (const PictureButton& button : MainButtons()) {
        SCOPED_TRACE(button.name);
        const POINT over = button.Centre();
        const POINT off{button.bounds.right + 20, button.bounds.bottom + 20};
        EXPECT_EQ(buttonSeen(button, false), "");
        send(WM_LBUTTONDOWN, MK_LBUTTON, over);
        EXPECT_EQ(buttonSeen(button, true), "") << "pressed: sunken frame, picture one pixel right and down";
        send(WM_MOUSEMOVE, MK_LBUTTON, off);
        EXPECT_EQ(buttonSeen(button, false), "") << "held, pointer moved off";
        send(WM_MOUSEMOVE, MK_LBUTTON, over);
        EXPECT_EQ(buttonSeen(button, true), "") << "held, pointer back";
        send(WM_LBUTTONUP, 0, off);
        EXPECT_EQ(buttonSeen(button, false), "") << "released elsewhere";
    }
    // Released elsewhere, none of them clicked: no recovery report, no info window, still shown.
    Sleep(300);
    EXPECT_TRUE(program_->OpenMessageBoxes().empty());
    EXPECT_FALSE(ProgramDriver::IsVisible(program_->Info()));
    EXPECT_TRUE(ProgramDriver::IsVisible(main_));

    // Other mouse buttons do nothing.
    const PictureButton hide = MainButtons()[2];
    send(WM_RBUTTONDOWN, MK_RBUTTON, hide.Centre());
    EXPECT_EQ(buttonSeen(hide, false), "") << "the right button does not press it";
    send(WM_RBUTTONUP, 0, hide.Centre());
    EXPECT_TRUE(ProgramDriver::IsVisible(main_));
}

TEST_F(ScreenshotTest, ClickingTheAutomaticLabelLeavesTheModeAlone) {
    StartProgram();
    const bool before = program_->AutomaticMode();
    MouseClick(main_, {kLabel4At.x + 30, kLabel4At.y + 6});
    Sleep(300);
    EXPECT_EQ(program_->AutomaticMode(), before);
}

// A focused list shows the dotted focus frame only once the keyboard is used in the window: not at
// start-up (the main window's own test), not after a click, but after Shift+Tab.
TEST_F(ScreenshotTest, FocusFrameShowsOnlyOnceTheKeyboardIsUsed) {
    StartProgram();
    const Pixels empty = SunkenEdge(209, 240);
    const RECT all = Rect(0, 0, 209, 240);
    const auto listsSeen = [&](const Pixels& shot) {
        return Differences(shot, kDeviceLog.left, kDeviceLog.top, empty, all) +
               Differences(shot, kFilesList.left, kFilesList.top, empty, all);
    };
    MouseClick(main_, {kFilesList.left + 100, kFilesList.top + 100});
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return program_->FocusedWindow() == program_->ListBox(1); }));
    Pixels shot = CaptureWhen(main_, [&](const Pixels& seen) { return listsSeen(seen).empty(); });
    EXPECT_EQ(listsSeen(shot), "") << "after a click; " << SaveForLooking(shot, "lists-clicked");

    // The frame stands on the empty Device log's first line, inside its edge; the rest is as before.
    PressKey(VK_TAB, {VK_SHIFT});
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return program_->FocusedWindow() == program_->ListBox(0); }));
    const int lineHeight = static_cast<int>(SendMessageW(program_->ListBox(0), LB_GETITEMHEIGHT, 0, 0));
    const RECT firstLine = Rect(2, 2, 205, lineHeight);
    Pixels withFrame = empty;
    Fill(withFrame, firstLine, kAnyColour);
    const Rgb white = SystemColour(COLOR_WINDOW);
    const auto frameDots = [&](const Pixels& seen) {
        const Pixels log = seen.Crop(kDeviceLog.left, kDeviceLog.top, 209, 240);
        return (firstLine.right - firstLine.left) * lineHeight - log.Count(white, firstLine);
    };
    shot = CaptureWhen(main_, [&](const Pixels& seen) { return frameDots(seen) > 100; });
    EXPECT_GT(frameDots(shot), 100) << "no dotted frame; " << SaveForLooking(shot, "lists-after-tab");
    EXPECT_EQ(Differences(shot, kDeviceLog.left, kDeviceLog.top, withFrame, all), "");
    EXPECT_EQ(Differences(shot, kFilesList.left, kFilesList.top, empty, all), "") << "the Files list let the focus go";
}

TEST_F(ScreenshotTest, InfoWindowFromARealClickShowsTheCreditsInFront) {
    StartProgram();
    MouseClick(main_, MainButtons()[1].Centre());
    HWND info = program_->Info();
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return ProgramDriver::IsVisible(info); }));
    RECT client;
    GetClientRect(info, &client);
    ASSERT_EQ(client.right, 314);
    ASSERT_EQ(client.bottom, 284);
    const Pixels& credits = Pics().credits;
    const RECT all = Rect(0, 0, 314, 284);
    const Pixels shot = CaptureWhen(info, [&](const Pixels& seen) { return Differences(seen, 0, 0, credits, all).empty(); });
    EXPECT_EQ(Differences(shot, 0, 0, credits, all), "") << SaveForLooking(CaptureScreen(), "info-window");
}

TEST_F(ScreenshotTest, PromptShowsOnlyItsPictureLabelsAndButton) {
    StartProgram();
    program_->SetAutomaticMode(false);
    ASSERT_EQ(program_->Arrive('E').get(), 0);
    HWND prompt = program_->Prompt();
    ASSERT_TRUE(ProgramDriver::IsVisible(prompt));
    RECT client;
    GetClientRect(prompt, &client);
    ASSERT_EQ(client.right, 215);
    ASSERT_EQ(client.bottom, 97);

    const TextMeasure text;
    const int lineHeight = text.LineHeight();
    const RECT label1 = Rect(32, 16, text.Width("Подключено новое утройство "), lineHeight);
    const RECT label2 = Rect(72, 32, text.Width("ПРОВЕРИТЬ?"), lineHeight);
    if (DesignedFaceInstalled()) {
        EXPECT_EQ(label1.right - label1.left, 153);
        EXPECT_EQ(label2.right - label2.left, 72);
    }
    // The window's own colour, then the picture from -3,-160 leaving out its transparent colour,
    // the labels, the button.
    const Rgb buttonFace = SystemColour(COLOR_BTNFACE);
    Pixels expected(215, 97, buttonFace);
    PutPicture(expected, Rect(0, 0, 215, 97), Pics().promptBackground, {-3, -160}, true);
    Pixels background = expected;
    Fill(expected, label1, kAnyColour);
    Fill(expected, label2, kAnyColour);
    const PictureButton button = PromptButton();
    PutPixels(expected, button.bounds.left, button.bounds.top, button.Look(false));

    const RECT all = Rect(0, 0, 215, 97);
    const Pixels shot = CaptureWhen(prompt, [&](const Pixels& seen) { return Differences(seen, 0, 0, expected, all).empty(); });
    EXPECT_EQ(Differences(shot, 0, 0, expected, all), "") << SaveForLooking(shot, "prompt");
    EXPECT_EQ(shot.Count(buttonFace), 0) << "the window's own colour shows";
    EXPECT_EQ(StripProblems(shot, background, label1, 0x82CCF4), "") << "Label1";
    EXPECT_EQ(StripProblems(shot, background, label2, 0x82CCF4), "") << "Label2";

    // Pressed, and released off it: nothing happens, the prompt stays.
    const Pixels pressed = button.Look(true);
    const RECT whole = Rect(0, 0, button.Width(), button.Height());
    program_->SendAsync(prompt, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 66)).get();
    const Pixels held = CaptureWhen(prompt, [&](const Pixels& seen) {
        return Differences(seen, button.bounds.left, button.bounds.top, pressed, whole).empty();
    });
    EXPECT_EQ(Differences(held, button.bounds.left, button.bounds.top, pressed, whole), "")
        << SaveForLooking(held, "prompt-pressed");
    program_->SendAsync(prompt, WM_LBUTTONUP, 0, MAKELPARAM(10, 90)).get();
    Sleep(300);
    EXPECT_TRUE(ProgramDriver::IsVisible(prompt));
}
// A list box like the Files list (size, styles, the window font) in a window of the test's own at
// the bottom-left of the screen, filled one item at a time, redrawn at every step. Given a
// horizontal extent, it also scrolls sideways over that, as the program's lists do once a line is
// wider than them; without, it is a list box as the lists were before they did.
class ReferenceList {
public:
    explicit ReferenceList(const std::vector<std::string>& items, int horizontalExtent = 0) {
        const int top = GetSystemMetrics(SM_CYSCREEN) - 240;
        window_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, top, 209, 240, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        const DWORD sideways = horizontalExtent > 0 ? WS_HSCROLL : 0;
        list_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | sideways | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
                                    LBS_NOTIFY,
                                0, 0, 209, 240, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(forms::FontHandle(forms::TFont{})), FALSE);
        for (const std::string& item : items) {
            SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
            UpdateWindow(list_);
        }
        if (sideways) {
            SendMessageW(list_, LB_SETHORIZONTALEXTENT, horizontalExtent, 0);
            UpdateWindow(list_);
        }
    }
    ~ReferenceList() { DestroyWindow(window_); }
    ReferenceList(const ReferenceList&) = delete;
    ReferenceList& operator=(const ReferenceList&) = delete;

    Pixels Capture() const {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        return CaptureClient(window_);
    }

private:
    HWND window_ = nullptr;
    HWND list_ = nullptr;
};

// The recovery adds a whole root's lines to the Files list with its redrawing held; once the box
// is closed the list must look as if every line had come on its own: same lines in view, same
// scroll bar and thumb.
TEST_F(ScreenshotTest, FilesListAfterALargeRecoveryLooksAsIfFilledLineByLine) {
    const char letter = TestDrive(0);
    EmptyDrive(letter);
    for (int i = 0; i < 60; ++i)
        MakeFile(std::string(1, letter) + ":\\запись " + std::to_string(i) + ".dat", FILE_ATTRIBUTE_HIDDEN);
    StartProgram();
    ASSERT_TRUE(program_->AutomaticMode());
    auto answer = program_->Arrive(letter);
    const auto box = program_->WaitForMessageBox();
    ASSERT_TRUE(box);
    ProgramDriver::CloseMessageBox(*box);
    answer.get();
    const std::vector<std::string> lines = program_->FilesList();
    ASSERT_EQ(lines.size(), 61u);
    // The last line, the summary, is wider than the list: it scrolls sideways over the extent given.
    HWND files = program_->ListBox(1);
    EXPECT_TRUE(GetWindowLongPtrW(files, GWL_STYLE) & WS_HSCROLL) << "no horizontal bar for the summary line";

    const ReferenceList reference(lines, static_cast<int>(SendMessageW(files, LB_GETHORIZONTALEXTENT, 0, 0)));
    const Pixels expected = reference.Capture();
    const RECT all = Rect(0, 0, 209, 240);
    const Pixels shot = CaptureWhen(main_, [&](const Pixels& seen) {
        return Differences(seen, kFilesList.left, kFilesList.top, expected, all).empty();
    });
    EXPECT_EQ(Differences(shot, kFilesList.left, kFilesList.top, expected, all), "")
        << SaveForLooking(shot, "files-list") << "; " << SaveForLooking(expected, "files-list-reference");
    EXPECT_EQ(SendMessageW(program_->ListBox(1), LB_GETTOPINDEX, 0, 0), 0);
    EmptyDrive(letter);
}

// Lines that all fit: the lists scroll only up and down, and look as plain list boxes without a
// horizontal bar do. The Files list comes from the settings file, as at every start.
TEST_F(ScreenshotTest, ListsWhoseLinesAllFitScrollOnlyVertically) {
    // ASCII names: the settings file is Windows-1251.
    std::vector<std::string> lines{"E:\\Documents\\lecture notes.txt"};
    for (int i = 1; i < 30; ++i) lines.push_back("E:\\file " + std::to_string(i) + ".dat");
    std::string ini = "[tools]\r\ncheck=1\r\n[files]\r\n";
    for (size_t i = 0; i < lines.size(); ++i) ini += "file" + std::to_string(i + 1) + "=" + lines[i] + "\r\n";
    StartProgram(ini);
    HWND files = program_->ListBox(1);
    ASSERT_EQ(program_->FilesList(), lines);
    const LONG_PTR style = GetWindowLongPtrW(files, GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL) << "the lines exceed the height";
    EXPECT_FALSE(style & WS_HSCROLL) << "every line fits";
    if (DesignedFaceInstalled()) {
        EXPECT_EQ(SendMessageW(program_->ListBox(0), LB_GETITEMHEIGHT, 0, 0), 13);
        EXPECT_EQ(SendMessageW(files, LB_GETITEMHEIGHT, 0, 0), 13);
    }

    const ReferenceList reference(lines);
    const Pixels expected = reference.Capture();
    const RECT all = Rect(0, 0, 209, 240);
    const Pixels shot = CaptureWhen(main_, [&](const Pixels& seen) {
        return Differences(seen, kFilesList.left, kFilesList.top, expected, all).empty();
    });
    EXPECT_EQ(Differences(shot, kFilesList.left, kFilesList.top, expected, all), "")
        << SaveForLooking(shot, "short-lines") << "; " << SaveForLooking(expected, "short-lines-reference");
    EXPECT_FALSE(GetWindowLongPtrW(program_->ListBox(0), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) << "the empty log";
}

// The Device log's line for a file put in quarantine is wider than the log: a horizontal bar
// shows along the log's bottom, the line runs on past the right edge, and scrolled right to the
// end the log shows the line's end whole.
TEST_F(ScreenshotTest, ALogLineWiderThanTheDeviceLogScrollsItSidewaysToTheLinesEnd) {
    const char letter = TestDrive(0);
    const std::string root = std::string(1, letter) + ":\\";
    EmptyDrive(letter);
    MakeFolder(root + "WindowsServices", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    MakeFile(root + "WindowsServices\\helper.vbs", FILE_ATTRIBUTE_HIDDEN, "' the virus's script\r\n");
    MakeShellLink({"C:\\windows\\system32\\cmd.exe", "/c start wscript /e:VBScript WindowsServices\\helper.vbs"},
                  root + "Документы.lnk");
    StartProgram();
    ASSERT_TRUE(program_->AutomaticMode());
    auto answer = program_->Arrive(letter);
    const auto box = program_->WaitForMessageBox(60s);
    ASSERT_TRUE(box);
    ProgramDriver::CloseMessageBox(*box);
    answer.get();

    const std::vector<std::string> log = program_->DeviceLog();
    const std::string quarantined = "Помещён в карантин: " + root + "WindowsServices\\helper.vbs";
    const auto found = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.size() >= quarantined.size() && line.ends_with(quarantined);
    });
    ASSERT_NE(found, log.end()) << "no quarantine line in the Device log";
    HWND deviceLog = program_->ListBox(0);
    RECT client{};
    GetClientRect(deviceLog, &client);
    EXPECT_TRUE(GetWindowLongPtrW(deviceLog, GWL_STYLE) & WS_HSCROLL);
    EXPECT_GT(SendMessageW(deviceLog, LB_GETHORIZONTALEXTENT, 0, 0), client.right);
    EXPECT_TRUE(GetWindowLongPtrW(program_->ListBox(1), GWL_STYLE) & WS_HSCROLL) << "the summary line is wider too";

    // Places in the main window's client area; the log's own client area starts inside its edge.
    const int lineHeight = static_cast<int>(SendMessageW(deviceLog, LB_GETITEMHEIGHT, 0, 0));
    const int row = static_cast<int>(found - log.begin()) - static_cast<int>(SendMessageW(deviceLog, LB_GETTOPINDEX, 0, 0));
    const RECT line = Rect(kDeviceLog.left + 2, kDeviceLog.top + 2 + row * lineHeight, client.right, lineHeight);
    const RECT barArea{kDeviceLog.left + 2, kDeviceLog.bottom - 2 - GetSystemMetrics(SM_CYHSCROLL), kDeviceLog.right - 2,
                       kDeviceLog.bottom - 2};
    const int barPixels = (barArea.right - barArea.left) * (barArea.bottom - barArea.top);
    const Rgb white = SystemColour(COLOR_WINDOW);
    // Below the log's few lines only the bar's arrows, thumb and trough are anything but white.
    const auto barAndCutLine = [&](const Pixels& seen) {
        return seen.Count(white, barArea) < barPixels * 3 / 4 && InkRight(seen, line) >= line.right - 4;
    };
    Pixels shot = CaptureWhen(main_, barAndCutLine);
    EXPECT_LT(shot.Count(white, barArea), barPixels * 3 / 4) << "no bar; " << SaveForLooking(shot, "log-bar");
    EXPECT_GE(InkRight(shot, line), line.right - 4) << "the line stops short of the right edge";

    program_->SendAsync(deviceLog, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0).get();
    // The line ends in a letter; the log leaves a little room after it.
    const auto endShown = [&](const Pixels& seen) {
        const int ink = InkRight(seen, line);
        return ink >= line.right - 8 && ink <= line.right - 2;
    };
    shot = CaptureWhen(main_, endShown);
    EXPECT_TRUE(endShown(shot)) << "the line's ink ends at " << InkRight(shot, line) - line.left << " of "
                                << client.right << " columns; " << SaveForLooking(shot, "log-scrolled-right");
    EXPECT_LT(shot.Count(white, barArea), barPixels * 3 / 4) << "the bar went";
    EmptyDrive(letter);
}
}  // namespace
}  // namespace zorvel::testing
