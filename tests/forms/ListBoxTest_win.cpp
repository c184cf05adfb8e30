// The form layer's list box in a window of the test's own, sized as the main window's lists: it
// scrolls sideways exactly while one of its lines is wider than it, whichever way the lines came.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "forms/Font.h"
#include "forms/Form.h"
#include "forms/ListBox.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/Screen_win.h"
#include "tests/support/UserInput_win.h"
#include "forms/Application.h"

namespace zorvel::forms {
namespace {

using testing::CaptureClient;
using testing::Pixels;
using testing::ProgramDriver;
using testing::SaveForLooking;

const TBounds kListBounds{8, 8, 209, 240};  // as the main window's lists

class ListWindow : public TForm {
public:
    explicit ListWindow(const TFont& font)
        : TForm(Definition()), list(*this, TListBox::Settings{.bounds = kListBounds, .font = &font}) {
        // Not activated: under Wine without a window manager an activation holds the thread a while.
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
    TListBox list;

private:
    static TFormDefinition Definition() {
        TFormDefinition definition;
        definition.className = L"ListBoxTestWindow";
        definition.clientWidth = 225;
        definition.clientHeight = 256;
        return definition;
    }
};

enum class Arrival { OneByOne, AsABatch, WithinAnUpdate, NestedUpdates, BatchThenOneByOne };

const char* NameOf(Arrival arrival) {
    switch (arrival) {
    case Arrival::OneByOne: return "one by one";
    case Arrival::AsABatch: return "as a batch";
    case Arrival::WithinAnUpdate: return "one by one within an update";
    case Arrival::NestedUpdates: return "a batch and single lines within an update";
    case Arrival::BatchThenOneByOne: return "a batch, then one by one";
    }
    return "";
}
const Arrival kArrivals[] = {Arrival::OneByOne, Arrival::AsABatch, Arrival::WithinAnUpdate, Arrival::NestedUpdates,
                             Arrival::BatchThenOneByOne};

bool HorizontalBarShown(HWND list) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(list, OBJID_HSCROLL, &info)) return false;
    return !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

// Fills the list; for an arrival within an update, whether the bar showed before its end.
bool Fill(TListBox& list, const std::vector<std::string>& items, Arrival arrival) {
    const auto half = items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2);
    const std::vector<std::string> first(items.begin(), half);
    const std::vector<std::string> rest(half, items.end());
    bool shownBeforeEnd = false;
    switch (arrival) {
    case Arrival::OneByOne:
        for (const std::string& item : items) list.Add(item);
        break;
    case Arrival::AsABatch:
        list.AddItems(items);
        break;
    case Arrival::WithinAnUpdate:
        list.BeginUpdate();
        for (const std::string& item : items) list.Add(item);
        shownBeforeEnd = HorizontalBarShown(list.Handle());
        list.EndUpdate();
        break;
    case Arrival::NestedUpdates:
        list.BeginUpdate();
        list.AddItems(first);
        for (const std::string& item : rest) list.Add(item);
        shownBeforeEnd = HorizontalBarShown(list.Handle());
        list.EndUpdate();
        break;
    case Arrival::BatchThenOneByOne:
        list.AddItems(first);
        for (const std::string& item : rest) list.Add(item);
        break;
    }
    return shownBeforeEnd;
}

// The widths of the lines in the list's own font, each as one line.
std::vector<int> WidthsInListFont(HWND list, const std::vector<std::string>& items) {
    HDC dc = GetDC(list);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    std::vector<int> widths;
    for (const std::string& item : items) {
        const std::wstring text = Widen(item);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widths.push_back(size.cx);
    }
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    return widths;
}

RECT ClientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The right-most column of text ink in a line of the list as the screen shows it, or -1.
int InkRight(const Pixels& shot, const RECT& line) {
    for (int x = std::min<int>(line.right, shot.Width()) - 1; x >= 0; --x)
        for (int y = std::max<int>(line.top, 0); y < std::min<int>(line.bottom, shot.Height()); ++y) {
            const testing::Rgb pixel = shot.At(x, y);
            if ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 3 * 128) return x;
        }
    return -1;
}

// Captures the list until `settled` holds (it paints a moment after a change), or the time is up.
Pixels CaptureWhen(HWND list, const std::function<bool(const Pixels&)>& settled) {
    Pixels shot;
    ProgramDriver::WaitUntil(
        [&] {
            Pump();
            shot = CaptureClient(list);
            return settled(shot);
        },
        std::chrono::seconds(3), std::chrono::milliseconds(20));
    return shot;
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

struct ListCase {
    const char* what;
    std::vector<std::string> items;
    bool wider;  // a line is wider than the list
};

std::vector<ListCase> Cases() {
    std::vector<std::string> many{"E:\\Отчёты за прошлый год, присланные бухгалтерией\\итоги.xlsx"};
    for (int i = 1; i < 40; ++i) many.push_back("E:\\строка " + std::to_string(i));
    return {
        {"short lines only", {"E:\\autorun.inf", "", "E:\\Курсовая работа.txt", "13:30:50:Добавлен логический диск."},
         false},
        {"a quarantined file's path",
         {"13:30:50:Добавлен логический диск.", "13:30:50:Помещён в карантин: E:\\WindowsServices\\helper.vbs", "E:\\"},
         true},
        {"carriage returns inside a line",
         {"E:\\Фото с выпускного", "  *   *   *  \r5 файлов найденно и востановленно!!!\r  *   *   *  "}, true},
        // Fewer characters than the first line, but wider ones: its length alone does not rule it out.
        {"wide letters after a longer line of narrow ones", {"E:\\" + Repeated("i", 70), "E:\\" + Repeated("Ш", 25)},
         true},
        {"a line the face has no letters for", {"E:\\" + Repeated("中ж文ж😀ж", 12), "E:\\x"}, true},
        {"one long line above forty short ones", many, true},
    };
}

struct FontCase {
    const char* what;
    TFont font;
};
const FontCase kFonts[] = {{"the window font", TFont{}},
                           {"the Device log font", TFont{.height = 12, .charSet = RUSSIAN_CHARSET}}};

TEST(ListBox, ScrollsSidewaysExactlyWhileALineIsWiderThanTheList) {
    for (const FontCase& font : kFonts) {
        for (const ListCase& c : Cases()) {
            for (const Arrival arrival : kArrivals) {
                SCOPED_TRACE(std::string(font.what) + ", " + c.what + ", " + NameOf(arrival));
                ListWindow window(font.font);
                HWND list = window.list.Handle();
                const RECT emptyClient = ClientOf(list);
                const bool shownBeforeEnd = Fill(window.list, c.items, arrival);
                ASSERT_EQ(window.list.Items(), c.items);
                EXPECT_FALSE(shownBeforeEnd) << "the bar showed within an update";

                const std::vector<int> widths = WidthsInListFont(list, c.items);
                const int widest = *std::max_element(widths.begin(), widths.end());
                const int extent = static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0));
                // The list draws a line a pixel in from its left edge.
                EXPECT_GE(extent, widest + 1) << "the widest line's end is out of reach";
                EXPECT_LE(extent, widest + 8) << "it scrolls on far past the widest line's end";

                const RECT client = ClientOf(list);
                EXPECT_EQ(widest + 1 > client.right, c.wider) << "the case's lines are not what it says";
                EXPECT_EQ(HorizontalBarShown(list), c.wider);
                EXPECT_EQ((GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL) != 0, c.wider);
                const int barHeight = c.wider ? GetSystemMetrics(SM_CYHSCROLL) : 0;
                EXPECT_EQ(client.bottom, emptyClient.bottom - barHeight) << "the lines' area under a bar";
            }
        }
    }
}

// Scrolled right to the end, the widest line shows its end whole, with a little room after it;
// before, it ran on past the right edge.
TEST(ListBox, ScrolledRightToTheEndTheWidestLineEndsInsideTheList) {
    for (const ListCase& c : Cases()) {
        if (!c.wider) continue;
        for (const Arrival arrival : {Arrival::OneByOne, Arrival::AsABatch}) {
            SCOPED_TRACE(std::string(c.what) + ", " + NameOf(arrival));
            ListWindow window(TFont{});
            HWND list = window.list.Handle();
            Fill(window.list, c.items, arrival);
            const std::vector<int> widths = WidthsInListFont(list, c.items);
            const int widest = static_cast<int>(std::max_element(widths.begin(), widths.end()) - widths.begin());
            const int right = ClientOf(list).right;
            RECT line{};
            ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, widest, reinterpret_cast<LPARAM>(&line)), 1)
                << "the widest line is in view";

            Pixels shot = CaptureWhen(list, [&](const Pixels& seen) { return InkRight(seen, line) >= right - 4; });
            EXPECT_GE(InkRight(shot, line), right - 4) << "cut at the right edge; " << SaveForLooking(shot, "cut");

            // Blanks at the line's end leave no ink: its ink ends that much sooner.
            const std::string& longest = c.items[widest];
            const std::string inked = longest.substr(0, longest.find_last_not_of(' ') + 1);
            const int blankEnd = widths[widest] - WidthsInListFont(list, {inked})[0];
            SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
            EXPECT_GT(GetScrollPos(list, SB_HORZ), 0);
            const auto endShown = [&](const Pixels& seen) {
                const int ink = InkRight(seen, line) + blankEnd;
                return ink >= right - 8 && ink <= right - 2;
            };
            shot = CaptureWhen(list, endShown);
            EXPECT_TRUE(endShown(shot)) << "the line's last ink at " << InkRight(shot, line) << " of " << right
                                        << " columns, " << blankEnd << " of them blank at its end; "
                                        << SaveForLooking(shot, "scrolled-right");
        }
    }
}

// The horizontal bar takes its height from the lines' area: scrolled to the bottom, the last line
// is whole above the bar, and the vertical bar's page is what is left.
TEST(ListBox, UnderTheHorizontalBarTheLastLineStillComesIntoView) {
    const ListCase many = Cases().back();
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(NameOf(arrival));
        ListWindow window(TFont{});
        HWND list = window.list.Handle();
        Fill(window.list, many.items, arrival);
        ASSERT_TRUE(HorizontalBarShown(list));
        const RECT client = ClientOf(list);
        const int lineHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        SCROLLINFO vertical{};
        vertical.cbSize = sizeof vertical;
        vertical.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &vertical));
        EXPECT_EQ(static_cast<int>(vertical.nPage), client.bottom / lineHeight);
        EXPECT_EQ(vertical.nMax, static_cast<int>(many.items.size()) - 1);

        SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
        const int last = static_cast<int>(many.items.size()) - 1;
        RECT line{};
        ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, last, reinterpret_cast<LPARAM>(&line)), 1);
        EXPECT_LE(line.bottom, client.bottom) << "the last line is under the bar";
        EXPECT_GT(line.bottom, client.bottom - lineHeight) << "the list scrolled past its last line";
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), last + 1 - client.bottom / lineHeight);
    }
}

// A double click on a line gives that line's index, also past the 65,535 lines a list box's word
// can number; a single click, or a double click below the last line, gives none.
TEST(ListBox, ADoubleClickGivesTheIndexOfTheLineUnderThePointer) {
    struct Case {
        const char* what;
        int lines;
        bool scrolledToTheEnd;
        bool twice;
        bool belowTheLines;
    };
    const Case cases[] = {
        {"a double click on the third line", 10, false, true, false},
        {"a single click", 10, false, false, false},
        {"a double click below the last line", 3, false, true, true},
        {"a double click on a line past 65,535", 70000, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sleep(GetDoubleClickTime() + 50);  // no click of the case before pairs with this case's first
        ListWindow window(TFont{});
        std::vector<std::string> lines;
        for (int i = 0; i < c.lines; ++i) lines.push_back("13:30:50:строка " + std::to_string(i));
        window.list.AddItems(lines);
        HWND list = window.list.Handle();
        if (c.scrolledToTheEnd) SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
        std::vector<int> clicked;
        window.list.OnDblClick = [&](TObject&, int index) { clicked.push_back(index); };

        const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
        const int target = c.belowTheLines ? c.lines - 1 : top + 2;
        RECT line{};
        ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, target, reinterpret_cast<LPARAM>(&line)), 1);
        const int height = line.bottom - line.top;
        const POINT point{40, c.belowTheLines ? line.bottom + 2 * height : (line.top + line.bottom) / 2};
        testing::MouseClick(list, point);
        if (c.twice) testing::MouseClick(list, point);
        const std::vector<int> expected = c.twice && !c.belowTheLines ? std::vector<int>{target} : std::vector<int>{};
        ProgramDriver::WaitUntil(
            [&] {
                Application.ProcessMessages();
                return !clicked.empty();
            },
            std::chrono::milliseconds(expected.empty() ? 500 : 3000), std::chrono::milliseconds(10));
        EXPECT_EQ(clicked, expected);
    }
}

}  // namespace
}  // namespace zorvel::forms
