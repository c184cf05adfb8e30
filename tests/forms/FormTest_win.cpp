// The form's frames, its smallest size and its relayout, and the keys the form takes for itself
// (Enter, Esc), in windows of the test's own.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/ListBox.h"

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

}  // namespace
}  // namespace zorvel::forms
