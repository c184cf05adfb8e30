#include "forms/Control.h"

#include <commctrl.h>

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

void TWinControl::WithholdFocusUntilCuesShow() {
    SetWindowSubclass(handle_, WithholdingProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK TWinControl::WithholdingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR control) {
    auto* self = reinterpret_cast<TWinControl*>(control);
    switch (message) {
    case WM_SETFOCUS:
        self->focusWithheld_ = !self->parent_.FocusCuesShown();
        if (self->focusWithheld_) return 0;
        break;
    case WM_KILLFOCUS:
        self->focusWithheld_ = false;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, WithholdingProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void TWinControl::RevealFocus() {
    if (!focusWithheld_) return;
    focusWithheld_ = false;
    SendMessageW(handle_, WM_SETFOCUS, 0, 0);
}

bool TWinControl::TakesFocus() const {
    return IsWindowVisible(handle_) && IsWindowEnabled(handle_) &&
           (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_TABSTOP) != 0;
}

}  // namespace zorvel::forms
