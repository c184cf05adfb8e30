#include "forms/Image.h"

#include "forms/Form.h"

namespace zorvel::forms {

TImage::TImage(TForm& parent, const Settings& settings)
    : TGraphicControl(parent, settings.bounds),
      picture_(settings.picture),
      center_(settings.center),
      transparent_(settings.transparent) {
    if (settings.autoSize && !picture_.Empty())
        SetDesignBounds({design_.left, design_.top, picture_.Width(), picture_.Height()});
}

// Placed as laid out, then scaled with the form.
void TImage::Paint(HDC dc) {
    int x = design_.left;
    int y = design_.top;
    if (center_) {
        x += (design_.width - picture_.Width()) / 2;
        y += (design_.height - picture_.Height()) / 2;
    }
    const RECT place = parent_.Scaled(TBounds{x, y, picture_.Width(), picture_.Height()});
    if (transparent_)
        picture_.DrawTransparent(dc, place);
    else
        picture_.Draw(dc, place);
}

}  // namespace zorvel::forms
