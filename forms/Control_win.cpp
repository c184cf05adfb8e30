#include "forms/Control.h"

#include <uxtheme.h>

#include <algorithm>
#include <vector>

#include "core/Utf16.h"
#include "forms/Form.h"
#include "forms/Paint.h"

namespace zorvel::forms {

TGraphicControl::TGraphicControl(TForm& parent, const TBounds& bounds) : parent_(parent), design_(bounds) {
    const RECT place = parent_.Scaled(bounds);
    left_ = place.left;
    top_ = place.top;
    width_ = place.right - place.left;
    height_ = place.bottom - place.top;
    parent_.AddControl(this);
}

// A form whose window is gone took the stand-in with it.
TGraphicControl::~TGraphicControl() {
    if (standIn_ && parent_.Handle()) DestroyWindow(standIn_);
}

void TGraphicControl::Invalidate() { parent_.InvalidateRect(BoundsRect()); }

void TGraphicControl::Place(const RECT& bounds) {
    const RECT now = BoundsRect();
    if (EqualRect(&now, &bounds)) return;
    Invalidate();
    left_ = bounds.left;
    top_ = bounds.top;
    width_ = bounds.right - bounds.left;
    height_ = bounds.bottom - bounds.top;
    Invalidate();
    if (standIn_) MoveWindow(standIn_, left_, top_, width_, height_, FALSE);
}

void TGraphicControl::SetDesignBounds(const TBounds& design) {
    design_ = design;
    Place(parent_.Scaled(design));
}

void TGraphicControl::ScaleChanged() { SetDesignBounds(design_); }

namespace {

// The stand-in lets the mouse through to the form, which presses and releases the picture button
// as it always did, and leaves its background to the form's painting (WM_DRAWITEM).
LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto button = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1;
    default:
        return CallWindowProcW(button, window, message, wParam, lParam);
    }
}

}  // namespace

// A push button of the system's class: a screen reader names it by its caption and presses it
// through its default action. Owner-drawn, it shows no caption of its own; no tab stop, so the
// keyboard never lands on it, as on the picture button.
void TGraphicControl::CreateStandIn() {
    if (accessibleName_.empty() || standIn_ || !parent_.Handle()) return;
    standIn_ = CreateWindowExW(0, L"BUTTON", Widen(accessibleName_).c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                               left_, top_, width_, height_, parent_.Handle(), nullptr, ProgramInstance(), nullptr);
    if (!standIn_) return;
    SetWindowLongPtrW(standIn_, GWLP_USERDATA, GetWindowLongPtrW(standIn_, GWLP_WNDPROC));
    SetWindowLongPtrW(standIn_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StandInProc));
}

TWinControl::TWinControl(TForm& parent, const wchar_t* className, DWORD style, DWORD exStyle,
                         const TBounds& bounds)
    : parent_(parent), design_(bounds) {
    if (parent.RightToLeftReading()) exStyle |= WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    const RECT place = parent.Scaled(bounds);
    handle_ = CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                              place.right - place.left, place.bottom - place.top,
                              parent.Handle(), nullptr, ProgramInstance(), nullptr);
    // No visual style: the classic frames and boxes, whatever the system's common controls are. A
    // blank rather than an empty name: it names no style on every system, where an empty one is
    // not taken by all.
    if (parent.ClassicStyle()) SetWindowTheme(handle_, L" ", L" ");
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
    design_ = bounds;
    const RECT place = parent_.Scaled(bounds);
    MoveWindow(handle_, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void TWinControl::SetFont(const TFont& font) {
    font_ = font;
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(parent_.FontFor(font)), FALSE);
}

void TWinControl::ScaleChanged() {
    if (font_) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(parent_.FontFor(*font_)), FALSE);
    SetBounds(design_);
    ::InvalidateRect(handle_, nullptr, TRUE);
}

bool TWinControl::TakesFocus() const {
    return IsWindowVisible(handle_) && IsWindowEnabled(handle_) &&
           (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_TABSTOP) != 0;
}

}  // namespace zorvel::forms
