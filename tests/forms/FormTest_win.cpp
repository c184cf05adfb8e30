// The form's frames, its smallest size and its relayout, its move to a display of another
// density, and the keys the form takes for itself (Enter, Esc), in windows of the test's own.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/Label.h"
#include "forms/ListBox.h"
#include "forms/SpeedButton.h"

namespace zorvel::forms {
namespace {

class TestForm : public TForm {
public:
    explicit TestForm(const TFormDefinition& definition) : TForm(definition) { DoCreate(); }
};

TFormDefinition Definition(TBorderStyle style) {
    TFormDefinition definition;
    definition.className = L"FormTestWindow";
    definition.caption = "Проба";
    definition.borderStyle = style;
    definition.clientWidth = 320;
    definition.clientHeight = 200;
    return definition;
}

bool Has(HWND window, int index, LONG_PTR bits) { return (GetWindowLongPtrW(window, index) & bits) == bits; }

// The existing windows' frames stay as they were; the sizeable one is an ordinary window.
TEST(Form, EachBorderStyleHasItsFrameAndTheClientAreaAsDefined) {
    struct Case {
        TBorderStyle style;
        const char* what;
        bool popup, caption, sizeable, toolWindow, taskbarButton;
    };
    const Case cases[] = {
        {TBorderStyle::bsNone, "borderless", true, false, false, false, false},
        {TBorderStyle::bsToolWindow, "tool window", false, true, false, true, false},
        {TBorderStyle::bsSizeable, "sizeable", false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestForm form(Definition(c.style));
        const HWND window = form.Handle();
        EXPECT_EQ(Has(window, GWL_STYLE, WS_POPUP), c.popup);
        EXPECT_EQ(Has(window, GWL_STYLE, WS_CAPTION), c.caption);
        EXPECT_EQ(Has(window, GWL_STYLE, WS_THICKFRAME), c.sizeable);
        EXPECT_EQ(Has(window, GWL_STYLE, WS_MINIMIZEBOX | WS_MAXIMIZEBOX), c.sizeable);
        EXPECT_EQ(Has(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW), c.toolWindow);
        EXPECT_EQ(Has(window, GWL_EXSTYLE, WS_EX_APPWINDOW), c.taskbarButton);
        EXPECT_EQ(form.ClientWidth(), 320);
        EXPECT_EQ(form.ClientHeight(), 200);
    }
}

TEST(Form, ASizeableWindowGoesNoSmallerThanItsSmallestClientAreaAndLaysOutOnEachSize) {
    TFormDefinition definition = Definition(TBorderStyle::bsSizeable);
    definition.minClientWidth = 300;
    definition.minClientHeight = 180;
    TestForm form(definition);
    std::vector<std::pair<int, int>> sizes;
    form.OnResize = [&](TObject&) { sizes.emplace_back(form.ClientWidth(), form.ClientHeight()); };

    MINMAXINFO limits{};
    SendMessageW(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    SetWindowPos(form.Handle(), nullptr, 0, 0, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(form.ClientWidth(), 300) << "the smallest frame holds exactly the smallest client area";
    EXPECT_EQ(form.ClientHeight(), 180);
    ASSERT_FALSE(sizes.empty()) << "no relayout";
    EXPECT_EQ(sizes.back(), (std::pair<int, int>{300, 180}));

    TestForm unlimited(Definition(TBorderStyle::bsSizeable));
    MINMAXINFO defaults{};
    SendMessageW(unlimited.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&defaults));
    EXPECT_LT(defaults.ptMinTrackSize.x, limits.ptMinTrackSize.x) << "a window without a limit keeps the system's";
}

MSG KeyDown(HWND window, WPARAM key) {
    MSG message{};
    message.hwnd = window;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    return message;
}

// As in a dialog box: Enter clicks the focused push button, or else the default one; a form with
// neither leaves Enter to the control (the main window's lists have it as before).
TEST(Form, EnterClicksTheFocusedButtonOrElseTheDefaultOne) {
    struct Case {
        const char* what;
        bool focusOnPlain;  // else on the list box
        bool withDefault;
        bool defaultEnabled;
        bool taken;
        const char* clicked;  // "" for none
    };
    const Case cases[] = {
        {"a focused plain button", true, true, true, true, "plain"},
        {"the list, with a default button", false, true, true, true, "default"},
        {"the list, the default button disabled", false, true, false, false, ""},
        {"the list, no default button", false, false, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestForm form(Definition(TBorderStyle::bsSizeable));
        TListBox list(form, TListBox::Settings{.bounds = {8, 8, 100, 100}});
        TButton plain(form, TButton::Settings{.bounds = {120, 8, 80, 25}, .caption = "Другая"});
        std::unique_ptr<TButton> byDefault;
        if (c.withDefault)
            byDefault = std::make_unique<TButton>(
                form, TButton::Settings{.bounds = {120, 40, 80, 25}, .caption = "Вернуть", .isDefault = true});
        std::string clicked;
        plain.OnClick = [&](TObject&) { clicked += "plain"; };
        if (byDefault) {
            byDefault->OnClick = [&](TObject&) { clicked += "default"; };
            EnableWindow(byDefault->Handle(), c.defaultEnabled);
            EXPECT_TRUE(Has(byDefault->Handle(), GWL_STYLE, BS_DEFPUSHBUTTON)) << "the default button's look";
        }
        ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
        const HWND focus = c.focusOnPlain ? plain.Handle() : list.Handle();
        SetFocus(focus);
        ASSERT_EQ(GetFocus(), focus);
        EXPECT_EQ(form.DialogKey(KeyDown(focus, VK_RETURN)), c.taken);
        EXPECT_EQ(clicked, c.clicked);
    }
}

TEST(Form, EscClosesOnlyAWindowThatAsksForIt) {
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "closes on Esc" : "keeps Esc for its controls");
        TFormDefinition definition = Definition(TBorderStyle::bsSizeable);
        definition.closeOnEscape = closes;
        TestForm form(definition);
        TListBox list(form, TListBox::Settings{.bounds = {8, 8, 100, 100}});
        form.SetVisible(true);
        EXPECT_EQ(form.DialogKey(KeyDown(list.Handle(), VK_ESCAPE)), closes);
        EXPECT_EQ(form.Visible(), !closes);
    }
}

// A tool window with a control of each kind, made whole before its create step, as the program's are.
class ScaledForm : public TForm {
public:
    ScaledForm() : TForm(Definition(TBorderStyle::bsToolWindow)) {
        list = std::make_unique<TListBox>(*this, TListBox::Settings{.bounds = {10, 20, 100, 50}});
        button = std::make_unique<TButton>(*this, TButton::Settings{.bounds = {120, 20, 80, 25}, .caption = "Да"});
        label = std::make_unique<TLabel>(*this, TLabel::Settings{.left = 10, .top = 80, .caption = "Строка", .color = clBtnFace});
        picture = std::make_unique<TSpeedButton>(*this, TSpeedButton::Settings{.bounds = {210, 20, 41, 16}, .caption = "Скрыть"});
        DoCreate();
    }
    std::unique_ptr<TListBox> list;
    std::unique_ptr<TButton> button;
    std::unique_ptr<TLabel> label;
    std::unique_ptr<TSpeedButton> picture;
};

RECT PlaceInParent(HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Moved to a monitor at 150 %, the window takes the system's suggested place, its client area and
// every control half as large again and the fonts made at that scale; back at 96 DPI, all is as
// it was.
TEST(Form, MovedToADisplayOfAnotherDensityItScalesItselfAndItsControls) {
    ScaledForm form;
    ASSERT_EQ(form.Dpi(), 96) << "the test session's display";
    const auto moveTo = [&](int dpi, POINT at) {
        RECT frame{};
        GetWindowRect(form.Handle(), &frame);
        RECT suggested{at.x, at.y, at.x + (frame.right - frame.left) * dpi / form.Dpi(),
                       at.y + (frame.bottom - frame.top) * dpi / form.Dpi()};
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    };
    const HFONT small = FontHandle(TFont{});
    const int smallLine = static_cast<int>(SendMessageW(form.list->Handle(), LB_GETITEMHEIGHT, 0, 0));
    const RECT labelAt96 = form.label->BoundsRect();

    moveTo(144, {100, 50});
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.top, 50);
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_TRUE(Same(client, {0, 0, 480, 300}));
    EXPECT_EQ(form.ClientWidth(), 320) << "in layout pixels";
    EXPECT_TRUE(Same(PlaceInParent(form.list->Handle()), {15, 30, 165, 105}));
    EXPECT_TRUE(Same(PlaceInParent(form.button->Handle()), {180, 30, 300, 68}));
    EXPECT_TRUE(Same(PlaceInParent(form.picture->StandIn()), {315, 30, 377, 54}));
    EXPECT_TRUE(Same(form.picture->BoundsRect(), {315, 30, 377, 54}));
    TFont large;
    large.height = 17;
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form.button->Handle(), WM_GETFONT, 0, 0)), FontHandle(large));
    EXPECT_GT(SendMessageW(form.list->Handle(), LB_GETITEMHEIGHT, 0, 0), smallLine);
    const RECT label = form.label->BoundsRect();
    EXPECT_EQ(label.left, 15);
    EXPECT_EQ(label.top, 120);
    EXPECT_GT(label.right - label.left, (labelAt96.right - labelAt96.left) * 13 / 10) << "measured in the larger font";

    moveTo(96, {100, 50});
    GetClientRect(form.Handle(), &client);
    EXPECT_TRUE(Same(client, {0, 0, 320, 200}));
    EXPECT_TRUE(Same(PlaceInParent(form.list->Handle()), {10, 20, 110, 70}));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form.button->Handle(), WM_GETFONT, 0, 0)), small);
    EXPECT_EQ(SendMessageW(form.list->Handle(), LB_GETITEMHEIGHT, 0, 0), smallLine);
    EXPECT_TRUE(Same(form.label->BoundsRect(), labelAt96));
}

}  // namespace
}  // namespace zorvel::forms
