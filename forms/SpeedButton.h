#pragma once

#include "forms/Bitmap.h"
#include "forms/Component.h"
#include "forms/Control.h"
#include "forms/Placement.h"

namespace zorvel::forms {

// A classic push button whose face is one picture. It never takes the keyboard focus: only a
// press and a release of the left mouse button over it click it.
class TSpeedButton : public TGraphicControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        const wchar_t* glyph = nullptr;  // resource name
        TButtonLayout layout = TButtonLayout::blGlyphLeft;
    };
    TSpeedButton(TForm& parent, const Settings& settings);

    TNotifyEvent OnClick;
    // A click made by the program: runs OnClick as the user's click would.
    void Click();
    bool Down() const { return down_; }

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
