#include "forms/SpeedButton.h"

#include "forms/Form.h"

namespace zorvel::forms {

TSpeedButton::TSpeedButton(TForm& parent, const Settings& settings)
    : TGraphicControl(parent, settings.bounds),
      glyph_(settings.glyph),
      layout_(settings.layout) {
    SetAccessibleName(settings.caption);
}

void TSpeedButton::Click() {
    if (OnClick) OnClick(*this);
}

bool TSpeedButton::Over(int x, int y) const {
    const RECT bounds = BoundsRect();
    return PtInRect(&bounds, POINT{x, y}) != 0;
}

void TSpeedButton::SetDown(bool down) {
    if (down == down_) return;
    down_ = down;
    Invalidate();
}

void TSpeedButton::MouseDown(int, int) { SetDown(true); }

// While held, the button looks pressed only while the pointer is over it.
void TSpeedButton::MouseMove(int x, int y) { SetDown(Over(x, y)); }

void TSpeedButton::MouseUp(int x, int y) {
    const bool clicked = Over(x, y);
    SetDown(false);
    if (!clicked) return;
    // Drawn released before the handler runs, which may wait in a message box.
    UpdateWindow(parent_.Handle());
    Click();
}

void TSpeedButton::MouseLost() { SetDown(false); }

void TSpeedButton::Paint(HDC dc) {
    RECT bounds = BoundsRect();
    DrawFrameControl(dc, &bounds, DFC_BUTTON, DFCS_BUTTONPUSH | (down_ ? DFCS_PUSHED : 0));
    if (glyph_.Empty()) return;
    // Placed in the layout's pixels, then scaled with the form, the press's step too.
    Point origin = GlyphOrigin(design_.width, design_.height, glyph_.Width(), glyph_.Height(), layout_);
    if (down_) {
        origin.x += 1;
        origin.y += 1;
    }
    glyph_.DrawTransparent(dc, parent_.Scaled(TBounds{design_.left + origin.x, design_.top + origin.y, glyph_.Width(),
                                                      glyph_.Height()}));
}

}  // namespace zorvel::forms
