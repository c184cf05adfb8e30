#pragma once

#include <string>

#include "forms/Bitmap.h"
#include "forms/Component.h"
#include "forms/Control.h"
#include "forms/Placement.h"

namespace zorvel::forms {

// A classic push button whose face is one picture. It never takes the keyboard focus: only a
// press and a release of the left mouse button over it click it, or a screen reader's default
// action on it (it has its caption for the readers, never drawn).
class TSpeedButton : public TGraphicControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        const wchar_t* glyph = nullptr;  // resource name
        TButtonLayout layout = TButtonLayout::blGlyphLeft;
        // What it does, in words: the caption it would have, which screen readers read out.
        std::string caption{};
    };
    TSpeedButton(TForm& parent, const Settings& settings);

    TNotifyEvent OnClick;
    // A click made by the program: runs OnClick as the user's click would.
    void Click();
    bool Down() const { return down_; }
    void AccessibleClick() override { Click(); }

    void Paint(HDC dc) override;
    bool TakesMouse() const override { return true; }
    void MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseLost() override;

private:
    bool Over(int x, int y) const;
    void SetDown(bool down);

    TBitmap glyph_;
    TButtonLayout layout_;
    bool down_ = false;
};

}  // namespace zorvel::forms
