#pragma once

#include <windows.h>

#include "forms/Component.h"

namespace zorvel::forms {

class TForm;

// A control's place: top-left corner and size, in pixels of its form's client area.
struct TBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A non-windowed control: painted by its form, in definition order, clipped to its rectangle.
class TGraphicControl : public TObject {
public:
    TGraphicControl(TForm& parent, const TBounds& bounds);
    TGraphicControl(const TGraphicControl&) = delete;
    TGraphicControl& operator=(const TGraphicControl&) = delete;

    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    void Invalidate();

    // Draws into the form's drawing surface, in form coordinates; the clip is already set.
    virtual void Paint(HDC dc) = 0;
    // Mouse of the left button, in form coordinates, between press and release.
    virtual bool TakesMouse() const { return false; }
    virtual void MouseDown(int, int) {}
    virtual void MouseMove(int, int) {}
    virtual void MouseUp(int, int) {}
    virtual void MouseLost() {}

protected:
    void SetBounds(int left, int top, int width, int height);  // repaints old and new place
    TForm& parent_;
    int left_;
    int top_;
    int width_;
    int height_;
};

// A windowed control: a child window of a system class.
class TWinControl : public TObject {
public:
    ~TWinControl() override;
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;
    HWND Handle() const { return handle_; }
    // Whether Tab may bring the focus here now: shown, enabled and a tab stop.
    bool TakesFocus() const;
    // The form has begun to show focus cues: a control not yet told of its focus is told now.
    void RevealFocus();
    // The background of a child that asks its parent for one (WM_CTLCOLOR*); null for the default.
    virtual HBRUSH ControlColor(HDC) { return nullptr; }
    // What the control tells its parent (WM_COMMAND's code, WM_NOTIFY's record); true when handled,
    // with the answer.
    virtual bool Command(WORD) { return false; }
    virtual bool Notify(const NMHDR&, LRESULT&) { return false; }
    // A push button takes Enter while it has the focus, as in a dialog box.
    virtual bool TakesEnter() const { return false; }
    virtual void EnterPressed() {}
    // A new place in the form's client area (a sizeable form lays its controls out again).
    void SetBounds(const TBounds& bounds);

protected:
    TWinControl(TForm& parent, const wchar_t* className, DWORD style, DWORD exStyle, const TBounds& bounds);
    // For a control that draws its dotted focus frame whatever the form's cue state says (a list
    // box does on some systems): it is not told of the focus, so draws none, until the form shows
    // focus cues. The keys reach it all the same.
    void WithholdFocusUntilCuesShow();
    TForm& parent_;
    HWND handle_ = nullptr;

private:
    static LRESULT CALLBACK WithholdingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool focusWithheld_ = false;
    WNDPROC systemProc_ = nullptr;  // the window's own procedure, once subclassed
};

}  // namespace zorvel::forms
