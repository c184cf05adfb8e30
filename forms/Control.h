#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "forms/Component.h"
#include "forms/Font.h"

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
// Its place is given in layout pixels (96 DPI); it stands and paints at its form's scale.
class TGraphicControl : public TObject {
public:
    TGraphicControl(TForm& parent, const TBounds& bounds);
    ~TGraphicControl() override;
    TGraphicControl(const TGraphicControl&) = delete;
    TGraphicControl& operator=(const TGraphicControl&) = delete;

    // Where it stands in the form's client area, in the window's own pixels.
    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    void Invalidate();
    // The form's display density changed: placed and drawn again at the new one.
    virtual void ScaleChanged();

    // Draws into the form's drawing surface, in form coordinates; the clip is already set.
    virtual void Paint(HDC dc) = 0;
    // Mouse of the left button, in form coordinates, between press and release.
    virtual bool TakesMouse() const { return false; }
    virtual void MouseDown(int, int) {}
    virtual void MouseMove(int, int) {}
    virtual void MouseUp(int, int) {}
    virtual void MouseLost() {}

    // A control with a name for screen readers has a stand-in: a real button window of that
    // caption over its place, which a reader finds and asks (its name, its default action), while
    // the mouse and the painting stay the form's. Made once the form is whole (TForm::DoCreate),
    // so the stand-ins come after every windowed control in the window order.
    HWND StandIn() const { return standIn_; }
    void CreateStandIn();
    // A reader's default action on the stand-in.
    virtual void AccessibleClick() {}

protected:
    // In layout pixels: placed at the form's scale, repainting old and new place.
    void SetDesignBounds(const TBounds& design);
    // In the window's own pixels (a size measured at the form's scale).
    void Place(const RECT& bounds);
    void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }
    TForm& parent_;
    TBounds design_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;

private:
    std::string accessibleName_;
    HWND standIn_ = nullptr;
};

// A windowed control: a child window of a system class, placed in layout pixels (96 DPI) at its
// form's scale, in its font at that scale.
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
    // A new place in the form's client area, in layout pixels (a sizeable form lays its controls
    // out again).
    void SetBounds(const TBounds& bounds);
    // The form's display density changed: the control is placed again and its font made anew.
    virtual void ScaleChanged();

protected:
    TWinControl(TForm& parent, const wchar_t* className, DWORD style, DWORD exStyle, const TBounds& bounds);
    // For a control that draws its dotted focus frame whatever the form's cue state says (a list
    // box does on some systems): it is not told of the focus, so draws none, until the form shows
    // focus cues. The keys reach it all the same.
    void WithholdFocusUntilCuesShow();
    // The control's font, kept to be made again at another scale.
    void SetFont(const TFont& font);
    TForm& parent_;
    HWND handle_ = nullptr;

private:
    static LRESULT CALLBACK WithholdingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    TBounds design_;
    std::optional<TFont> font_;
    bool focusWithheld_ = false;
    WNDPROC systemProc_ = nullptr;  // the window's own procedure, once subclassed
};

}  // namespace zorvel::forms
