#include "forms/Control.h"

#include <algorithm>
#include <vector>

#include "forms/Form.h"
#include "forms/Paint.h"

namespace zorvel::forms {

TGraphicControl::TGraphicControl(TForm& parent, const TBounds& bounds)
    : parent_(parent), left_(bounds.left), top_(bounds.top), width_(bounds.width), height_(bounds.height) {
    parent_.AddControl(this);
}

void TGraphicControl::Invalidate() { parent_.InvalidateRect(BoundsRect()); }

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
}

TWinControl::TWinControl(TForm& parent, const wchar_t* className, DWORD style, DWORD exStyle,
                         const TBounds& bounds)
    : parent_(parent) {
    if (parent.RightToLeftReading()) exStyle |= WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    handle_ = CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
                              bounds.width, bounds.height,
                              parent.Handle(), nullptr, ProgramInstance(), nullptr);
    parent_.AddControl(this);
}

namespace {

// The controls subclassed below: a handful, so a look through them costs nothing next to a call
// into the system for every message.
std::vector<TWinControl*>& Withholding() {
    static std::vector<TWinControl*> controls;
    return controls;
}

}  // namespace

TWinControl::~TWinControl() { std::erase(Withholding(), this); }

// A plain instance subclass that finds its object without asking the system: a list box gets every
// addition and every read through here. The common controls' subclassing looks its record up in
// the window's properties at every message, a round trip to the Wine server (a 100,000-line load
// took seconds), and even one window query a message still showed in that load.
void TWinControl::WithholdFocusUntilCuesShow() {
    Withholding().push_back(this);
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WithholdingProc)));
}

LRESULT CALLBACK TWinControl::WithholdingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& controls = Withholding();
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [&](const TWinControl* control) { return control->handle_ == window; });
    if (found == controls.end()) {
        const auto system = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
        return CallWindowProcW(system, window, message, wParam, lParam);
    }
    TWinControl* self = *found;
    const WNDPROC system = self->systemProc_;
    switch (message) {
    case WM_SETFOCUS:
        self->focusWithheld_ = !self->parent_.FocusCuesShown();
        if (self->focusWithheld_) return 0;
        break;
    case WM_KILLFOCUS:
        self->focusWithheld_ = false;
        break;
    case WM_NCDESTROY:
        controls.erase(found);
        break;
    default:
        break;
    }
    return CallWindowProcW(system, window, message, wParam, lParam);
}

void TWinControl::RevealFocus() {
    if (!focusWithheld_) return;
    focusWithheld_ = false;
    SendMessageW(handle_, WM_SETFOCUS, 0, 0);
}

void TWinControl::SetBounds(const TBounds& bounds) {
    MoveWindow(handle_, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
}

bool TWinControl::TakesFocus() const {
    return IsWindowVisible(handle_) && IsWindowEnabled(handle_) &&
           (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_TABSTOP) != 0;
}

}  // namespace zorvel::forms
